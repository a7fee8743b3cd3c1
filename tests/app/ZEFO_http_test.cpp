#include "app/ZEFO_http.h"

#include "app/AboutBoxDlg.h"
#include "app/UnitsConverterDlg.h"
#include "utilities/ui/FortranToCDlg.h"
#include "support/screenshot.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

TEST(ZEFO_http, TheAboutBoxShowsTheVersionAndClosesItselfOnlyAtStart)
{
    QWidget owner;
    ZEFO_http web(&owner);
    web.ZEFOabout("Version 10.1.71", "Last revision 04-JAN-2018", 1);
    QPointer<AboutBoxDlg> box = web.aboutBox();
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->closesItself());
    EXPECT_EQ(CellText(box, 101), "Version 10.1.71");
    EXPECT_EQ(CellText(box, 102), "Last revision 04-JAN-2018");
    web.ZEFOabout("Version 10.1.71", "Last revision 04-JAN-2018", 0);   // the open box comes forward
    EXPECT_EQ(web.aboutBox(), box.data());
    web.closeZEFOabout();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    web.closeZEFOabout();   // nothing open: nothing happens

    web.ZEFOabout("Version 10.1.71", "Last revision 04-JAN-2018", 0);
    ASSERT_NE(web.aboutBox(), nullptr);
    EXPECT_FALSE(web.aboutBox()->closesItself());   // from the Help menu it stays
}

TEST(ZEFO_http, TheUnitsConverterConvertsAsTheUserTypesAndTheAssistantOpensOnce)
{
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    QWidget owner;
    ZEFO_http web(&owner);
    web.CallConverter();
    QPointer<UnitsConverterDlg> converter = web.converter();
    ASSERT_FALSE(converter.isNull());
    EXPECT_TRUE(converter->isVisible());
    web.CallConverter();   // the open one comes forward
    EXPECT_EQ(web.converter(), converter.data());

    auto* quantity = converter->control<QComboBox>(UnitsConverterDlg::kQuantity);
    quantity->setCurrentIndex(quantity->findText("Pressure"));
    auto* from = converter->control<QComboBox>(UnitsConverterDlg::kFrom);
    auto* to = converter->control<QComboBox>(UnitsConverterDlg::kTo);
    from->setCurrentIndex(from->findText("Torr"));
    to->setCurrentIndex(to->findText("atm"));
    auto* value = converter->control<QLineEdit>(UnitsConverterDlg::kValue);
    value->clear();
    QTest::keyClicks(value, "760");
    EXPECT_EQ(converter->resultText(), "1 atm");
    const QImage shot = test::Screenshot(*converter, "units-converter");
    const QRect result = converter->control<QLabel>(UnitsConverterDlg::kResult)->geometry();
    EXPECT_GT(test::InkIn(shot, result, shot.pixelColor(result.right() - 1, result.center().y())), 20);

    QTest::keyClicks(value, "x");   // "760x": said, not converted
    EXPECT_EQ(converter->resultText(), "\"760x\" is not a number");
    EXPECT_TRUE(hooks.messages.empty());

    // The FORTRAN-to-C assistant opens as a window of its own; a second call brings the same one forward.
    web.ConverterFortranC();
    QPointer<FortranToCDlg> assistant = web.fortranAssistant();
    ASSERT_FALSE(assistant.isNull());
    EXPECT_TRUE(assistant->isVisible());
    web.ConverterFortranC();
    EXPECT_EQ(web.fortranAssistant(), assistant.data());
    EXPECT_TRUE(hooks.messages.empty());
    assistant->reject();
    converter->reject();
}
