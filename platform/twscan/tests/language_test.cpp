// The library's dialogs and notices in the operator's language. CTest runs these cases once under
// zh_CN.UTF-8 and once under C; under any other locale they are skipped.
#include "DialogDriver.h"
#include "NoticeWatch.h"
#include "ScanTestSupport.h"

#include "twscan/twscan.h"

#include <QLabel>
#include <QLocale>

using namespace twscan::test;

namespace {

// The name has the form zh_CN, so the prefix accepts Chinese of any territory.
bool chineseLocale() {
    return QLocale::system().name().startsWith(QLatin1String("zh"));
}

// Filled by position in the tests, so the order of the members matters. The settings title and the
// notice are compared as prefixes, the other two as whole texts.
struct Texts {
    QString settingsTitle;
    QString saneOptionLabel; // the test device's "test-picture", from SANE's catalogue
    QString sourceTitle;
    QString missingDeviceNotice;
};

void expectTexts(const Texts& expected) {
    ScratchFolder folder;
    folder.writeSettings(testDeviceSettings(""));
    QString title;
    bool labelFound = false;
    // Set up before the call that shows the dialog, because the title and the label are checked as
    // soon as that call returns. The callback writes to locals of this function by reference.
    whenDialogShows([&](QDialog* dialog) {
        title = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            labelFound = labelFound || label->text() == expected.saneOptionLabel;
        dialog->reject();
    });
    // The result is 1 even though the dialog was rejected.
    ASSERT_EQ(TwainSetUI(), 1);
    EXPECT_TRUE(title.startsWith(expected.settingsTitle)) << title.toStdString();
    EXPECT_TRUE(labelFound) << expected.saneOptionLabel.toStdString();

    whenDialogShows([&title](QDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    TwainSelectSource(0);
    // Had no second dialog appeared, title would still hold the settings dialog's text and the
    // comparison would fail.
    EXPECT_EQ(title, expected.sourceTitle);

    takeNotices(); // earlier cases may have left some
    // The notice quotes this device name, so the expected texts contain gone:7 too.
    folder.writeSettings("[scan]\ndevice=gone:7\n");
    EXPECT_EQ(TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), 0);
    const QStringList notices = takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(expected.missingDeviceNotice)) << notices[0].toStdString();
}

TEST(DialogLanguage, ChineseUnderAChineseLocale) {
    if (!chineseLocale())
        GTEST_SKIP() << "run under zh_CN.UTF-8";
    expectTexts({QStringLiteral("扫描设置"), QStringLiteral("选择测试图像："), QStringLiteral("选择扫描仪"),
                 QStringLiteral("找不到扫描仪“gone:7”")});
}

TEST(DialogLanguage, EnglishUnderTheCLocale) {
    // Any English locale is accepted as well as C.
    if (QLocale::system().name() != QLatin1String("C") && QLocale::system().language() != QLocale::English)
        GTEST_SKIP() << "run under C";
    expectTexts({QStringLiteral("Scan settings"), QStringLiteral("Select the test picture:"),
                 QStringLiteral("Select scanner"), QStringLiteral("The scanner \"gone:7\" cannot be found")});
}

} // namespace
