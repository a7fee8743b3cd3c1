#include "support/font_aliases.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace zefo::test {

namespace {
constexpr const char* kChildVariable = "ZEFO_FONT_ALIAS_CHILD";

std::string fontconfigFile(const FontAliasConfig& config)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                       "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n";
    for (const FontAlias& alias : config.aliases)
        text += "  <match target=\"pattern\">\n    <test name=\"family\" qual=\"any\"><string>" + alias.family +
                "</string></test>\n    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" +
                alias.sentTo + "</string></edit>\n  </match>\n";
    return text + "</fontconfig>\n";
}
} // namespace

const std::vector<FontAliasConfig>& DesktopFontAliases()
{
    static const std::vector<FontAliasConfig> configs = {
        {"fixed-pitch names sent to proportional faces",
         {{"monospace", "DejaVu Sans"}, {"Courier New", "DejaVu Serif"}, {"Courier", "DejaVu Serif"}}},
        {"fixed-pitch names sent to a monospaced face without the fixed-pitch flag",
         {{"monospace", "Noto Sans Mono"}, {"Courier New", "Noto Sans Mono"}}},
        {"fixed-pitch names sent to the ghostscript fonts",
         {{"monospace", "Nimbus Mono PS"}, {"Courier", "Nimbus Mono PS"}}},
    };
    return configs;
}

bool InFontAliasChild() { return qEnvironmentVariableIsSet(kChildVariable); }

void RunThisTestUnderFontAliases(const std::vector<FontAliasConfig>& configs)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    for (const FontAliasConfig& config : configs) {
        SCOPED_TRACE(config.what);
        TempDir dir;
        WriteFile(dir / "fonts.conf", fontconfigFile(config));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FONTCONFIG_FILE", QString::fromStdString((dir / "fonts.conf").string()));
        env.insert(kChildVariable, "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {filter});
        ASSERT_TRUE(child.waitForFinished(60000));
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
}

} // namespace zefo::test
