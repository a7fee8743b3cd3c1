// The fractions of the beam that the blocks pass, per block and along the line.
#include "beamline/BLOCK.h"

#include "beamline/CalcBlock.h"
#include "line_fixture.h"
#include "transport/Ccalc.h"
#include "session/Session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using namespace zefo;
using test::Append;
using test::BuildLine;
using ::testing::DoubleEq;
using ::testing::ElementsAre;

namespace {

void setPlaneFactors(BLOCK* block, double xSpace, double ySpace, double xAngular, double yAngular)
{
    block->Plane(0).SetSpaceTransmission(xSpace);
    block->Plane(1).SetSpaceTransmission(ySpace);
    block->Plane(0).SetAngularTransmission(xAngular);
    block->Plane(1).SetAngularTransmission(yAngular);
}

} // namespace

TEST(BLOCK, TransmissionWritesItsFactorsIntoItsColumns)
{
    ScopedSession state;
    BLOCK* drift = Append(blockkind::kDrift);
    setPlaneFactors(drift, 0.5, 0.8, 0.9, 0.25);
    std::vector<double> row(20, -1.0);

    // Not laid out yet: the row is left alone.
    EXPECT_DOUBLE_EQ(drift->Transmission(row.data()), 0.09);
    EXPECT_EQ(row, std::vector<double>(20, -1.0));

    drift->SetColumns(11, 5);
    EXPECT_DOUBLE_EQ(drift->Transmission(row.data()), 0.09);
    const std::vector<double> written(row.begin() + 11, row.begin() + 16);
    EXPECT_THAT(written, ElementsAre(DoubleEq(0.09), 0.5, 0.8, 0.9, 0.25));
    EXPECT_EQ(row[10], -1.0);
    EXPECT_EQ(row[16], -1.0);

    // A block with fewer columns (a cup has two) does not spill into its neighbour's.
    std::fill(row.begin(), row.end(), -1.0);
    drift->SetColumns(11, 2);
    drift->Transmission(row.data());
    EXPECT_EQ(row[12], 0.5);
    EXPECT_EQ(row[13], -1.0);

    drift->ResetTransmission();
    EXPECT_DOUBLE_EQ(drift->Transmission(nullptr), 1.0);
}

TEST(Ccalc, TotalTransmissionRunsUpToTheLastOpticalBlock)
{
    ScopedSession state;
    //                               0 1 2 3 4 5 6
    const std::vector<BLOCK*> b = BuildLine("DmSM");   // T R D m S M
    const double factors[] = {0.9, 0.8, 0.5, 0.7, 0.6, 0.3};
    state.state().lineSetup.calcBlock->LineChanged();

    Ccalc fragment(20, 28);
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i]->GetFirstColumn() >= 0)   // the disabled material has no columns
            fragment.SetValue(b[i]->GetFirstColumn(), factors[i]);
    // Target, stripper, dipole and drift; the disabled material is passed over and the material behind
    // the last optical block is not counted.
    const double expected = 0.9 * 0.8 * 0.5 * 0.6;
    EXPECT_DOUBLE_EQ(fragment.TotalTransmission(), expected);
    EXPECT_DOUBLE_EQ(fragment.GetValue(Ccalc::kTotalTransmission), expected);

    // A cup ends the line: nothing behind it selects the beam.
    Append(blockkind::kFaradayCup)->MoveAfter(b[2]);
    EXPECT_DOUBLE_EQ(fragment.TotalTransmission(), 0.9 * 0.8 * 0.5);
}

TEST(Ccalc, TotalTransmissionOfTheBareLineIsTheTargetsAndStrippers)
{
    ScopedSession state;
    const std::vector<BLOCK*> b = BuildLine("");
    state.state().lineSetup.calcBlock->LineChanged();
    Ccalc fragment(6, 6);
    fragment.SetValue(b[0]->GetFirstColumn(), 0.5);
    fragment.SetValue(b[1]->GetFirstColumn(), 0.5);
    EXPECT_DOUBLE_EQ(fragment.TotalTransmission(), 0.25);
}
