#pragma once
// What the fragmentation, convolution and Friedman dialog tests share: 48Ca at 140 MeV/u on beryllium with
// the fragment 42S, fake models, a parent that writes down the commands it gets, and typing into a cell.
#include "calcium_on_beryllium.h"
#include "dialogs/mechanism/FragmentationModel.h"
#include "fake_fragment_models.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace zefo::test {

class RecordingParent : public QWidget, public CommandTarget {
public:
    RecordingParent() : CommandTarget(this) { addCommandTable().onRange(0, 65535, [this](int id) { log.push_back(id); }); }
    std::vector<int> log;
};

struct FragmentationFixture {
    CalciumOnBeryllium ca;
    FakeFragmentModels models{ca.options()};
    FragmentationReaction reaction{&ca.reaction.beam, &ca.reaction.target, Celement(16, 26, 16, 0), false};
    Options& options() { return ca.options(); }
};

// Replaces the cell's text by typing, then lets the queued refreshes run.
inline void typeInto(QWidget& dlg, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(&dlg, id);
    ASSERT_NE(cell, nullptr) << id;
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, text);
    QCoreApplication::processEvents();
}

} // namespace zefo::test
