#include "settings/ui/document_progress.h"

#include "views/ui/TMyGauge.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

TMyGauge* OpenGauge()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* gauge = qobject_cast<TMyGauge*>(w); gauge && gauge->isVisible())
            return gauge;
    return nullptr;
}

} // namespace

TEST(MakeDocumentGauge, ShowsTheReadInATMyGaugeOnceStarted)
{
    std::unique_ptr<DocumentProgress> progress = MakeDocumentGauge(nullptr, "Reading ZEFO++ file", 300, 200);
    EXPECT_EQ(OpenGauge(), nullptr);   // made hidden
    progress->Start();
    QPointer<TMyGauge> gauge = OpenGauge();
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->windowTitle(), QStringLiteral("Reading ZEFO++ file"));
    progress->SetMessage("it remains 28 blocks");
    progress->SetPercent(6);
    EXPECT_EQ(gauge->message(), std::optional<std::string>("it remains 28 blocks"));
    progress.reset();
    EXPECT_TRUE(!gauge || !gauge->isVisible());
}
