// The work-folder dialog and the About dialog.
#include "Station.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fs = std::filesystem;

namespace {

// Drives modal dialogs from the inside: a helper or test arms a ModalAnswer whose callback reads
// the dialog, fills it in and presses a button, and only then sends the command that opens it. The
// callback writes to local variables by reference, and these are read straight after Command, so
// the dialog must have come and gone by then. Buttons are found by a part of their label, null if
// none matches. Results are checked in what the dialog showed, in the ini file, on disk and in the
// document.
QPushButton* Button(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text().contains(text))
            return button;
    return nullptr;
}

class Dialogs : public StationTest {
protected:
    // Opens the work-folder dialog, notes the field's text, types `folder` and leaves by `button`
    // (empty: the window's close button).
    QString SetWorkFolder(const std::string& folder, const QString& button) {
        QString shown;
        ModalAnswer answer([&](QWidget* dialog) {
            QLineEdit* field = dialog->findChild<QLineEdit*>();
            shown = field->text();
            field->setText(QString::fromStdString(folder));
            // An empty text must not reach Button(): every label contains the empty string, so the
            // first button found would be clicked.
            if (button.isEmpty())
                dialog->close();
            else
                Button(dialog, button)->click();
        });
        Command(ID_SET_WORK_FOLDER);
        EXPECT_TRUE(answer.Seen());
        return shown;
    }
    // Puts the window title first and each label after a newline, so a test can tie a text to the
    // title with startsWith, or to the start of a label with a leading newline.
    QString AboutText() {
        QString texts;
        ModalAnswer answer([&](QWidget* dialog) {
            texts = dialog->windowTitle();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts += QLatin1Char('\n') + label->text();
            Button(dialog, QStringLiteral("确定"))->click();
        });
        Command(ID_APP_ABOUT);
        return texts;
    }
};

TEST_F(Dialogs, WorkFolderOpensWithTheDocumentsFolderAndOkMakesTheNewOneTakeEffect) {
    const fs::path start = Root() / "start";
    fs::create_directories(start);
    ASSERT_TRUE(Start({start.string()}));
    // Three levels that do not exist yet, so OK has to create the whole chain.
    const fs::path chosen = Root() / "new" / "deep" / "pages";
    EXPECT_EQ(SetWorkFolder(chosen.string(), QStringLiteral("确定")), QString::fromStdString(start.string()));
    EXPECT_EQ(IniValue(u"PATH"), chosen.string());
    EXPECT_TRUE(fs::is_directory(chosen));
    EXPECT_EQ(Doc()->GetWorkPath(), CString::FromUtf8(chosen.string()));
    FakeScanner::Script({{24}});
    Scan();
    EXPECT_EQ(Entries(chosen), (std::vector<std::string>{"00001.jpg"}));
}

TEST_F(Dialogs, WorkFolderCancelAndCloseChangeNothing) {
    ASSERT_TRUE(Start());
    const std::string before = IniValue(u"PATH");
    // The second pass also expects the default folder in the field, which shows that the text
    // typed before the cancel was not kept.
    for (const QString& leave : {QStringLiteral("取消"), QString()}) {
        const fs::path other = Root() / "other";
        EXPECT_EQ(SetWorkFolder(other.string(), leave), QString::fromStdString(DefaultScanFolder().string()));
        EXPECT_EQ(IniValue(u"PATH"), before);
        EXPECT_FALSE(fs::exists(other));
        EXPECT_EQ(Doc()->GetWorkPath(), CString::FromUtf8(DefaultScanFolder().string()));
    }
}

TEST_F(Dialogs, BrowseStartsAtTheStoredFolderAndPutsThePickIntoTheField) {
    ASSERT_TRUE(Start());
    const fs::path stored = Root() / "stored";
    const fs::path picked = stored / "picked";
    fs::create_directories(picked);
    // Written after Start, so the stored folder differs from the one the station started with;
    // with the typed text below there are three candidates for where browsing begins.
    WriteIni(u"PATH", stored.string());
    QString startedAt;
    QString field;
    ModalAnswer answer([&](QWidget* dialog) {
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("/typed/elsewhere"));
        // Armed inside the outer answer and before the click, because the "..." button opens a
        // second modal dialog on top of the first.
        ModalAnswer browser([&](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            startedAt = files->directory().absolutePath();
            // Opening the folder is what a pick by path does; selecting the entry would wait on the
            // dialog's file list, which fills in the background.
            files->setDirectory(QString::fromStdString(picked.string()));
            // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        Button(dialog, QStringLiteral("..."))->click();
        field = dialog->findChild<QLineEdit*>()->text();
        // Leaving by cancel shows that a pick alone changes the field and not the stored path.
        Button(dialog, QStringLiteral("取消"))->click();
    });
    Command(ID_SET_WORK_FOLDER);
    EXPECT_EQ(startedAt, QString::fromStdString(stored.string()));
    EXPECT_EQ(field, QString::fromStdString(picked.string()));
    EXPECT_EQ(IniValue(u"PATH"), stored.string());
}

TEST_F(Dialogs, AboutShowsTheTitleWithItsVersion) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(AboutText().contains(QStringLiteral("Tolvane 1.0版")));
    // No restart in between: the second About has to pick up the title as it is stored now.
    WriteIni(u"TITLE", "X");
    const QString texts = AboutText();
    EXPECT_TRUE(texts.contains(QStringLiteral("\nX 1.0版")));
    EXPECT_TRUE(texts.startsWith(QStringLiteral("关于")));
}

} // namespace
