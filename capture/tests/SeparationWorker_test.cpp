// The separation worker on a scan's page files: roles in page order, one job a document, and the
// documents of a scan that has ended handed on even when the station stops at once.
#include "SeparationWorker.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace {

using Role = orl::DocumentSeparator::Role;

// A4 at 300 dpi: reading one takes long enough that the pages of a scan still wait when it ends.
constexpr int kDpi = 300;
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

QImage Sheet() {
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    image.fill(255);
    image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
    return image;
}

// A page of print: rows of word-sized boxes.
void SavePrint(const fs::path& path) {
    QImage image = Sheet();
    QPainter painter(&image);
    for (int y = 300; y < 3200; y += 75)
        for (int x = 300; x < 2200; x += 120)
            painter.fillRect(x, y, 90, 30, Qt::black);
    painter.end();
    ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
}

// Patch 2 (`1001`) 1 in below the top edge: 0.20 in and 0.08 in bars with 0.08 in between.
void SavePatch2(const fs::path& path) {
    QImage image = Sheet();
    QPainter painter(&image);
    int y = kDpi;
    for (const char bar : {'1', '0', '0', '1'}) {
        const int thickness = bar == '1' ? 60 : 24;
        painter.fillRect(300, y, 1800, thickness, Qt::black);
        y += thickness + 24;
    }
    painter.end();
    ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
}

class SeparationWorker : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::path(testing::TempDir()) / "separation_worker";
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    CString Page(const char* name) const { return CString::FromUtf8((m_folder / name).string()); }
    CDocumentFiling Filing() const {
        CDocumentFiling filing;
        filing.settings.skipBlank = TRUE;
        filing.folder = CString::FromUtf8(m_folder.string());
        return filing;
    }

    fs::path m_folder;
    std::mutex m_lock;
    std::vector<CPdfJob> m_jobs;
    CSeparationWorker m_worker{[this](CPdfJob job) {
        std::lock_guard lock(m_lock);
        m_jobs.push_back(std::move(job));
    }};
};

TEST_F(SeparationWorker, StoppingAtOnceStillHandsOnTheDocumentsOfAnEndedScan) {
    SavePrint(m_folder / "00001.png");
    // Not an image: it carries no marks and stays in its document.
    std::ofstream(m_folder / "00002.png") << "not a picture";
    SavePatch2(m_folder / "00003.png");
    SavePrint(m_folder / "00004.png");
    SavePrint(m_folder / "00005.png");

    m_worker.BeginScan(*orl::SeparationRule::Parse("patch"), nullptr);
    for (const char* name : {"00001.png", "00002.png", "00003.png", "00004.png"})
        m_worker.AddPage(Page(name));
    m_worker.EndScan(Filing());
    // A scan that has not ended when the station stops leads to no document.
    m_worker.BeginScan(*orl::SeparationRule::Parse("patch"), nullptr);
    m_worker.AddPage(Page("00005.png"));
    m_worker.Stop();

    ASSERT_EQ(m_jobs.size(), 2u);
    EXPECT_EQ(m_jobs[0].pages, (std::vector<CString>{Page("00001.png"), Page("00002.png")}));
    EXPECT_EQ(m_jobs[0].stem, CString(u"00001-00002"));
    EXPECT_EQ(m_jobs[1].pages, std::vector<CString>{Page("00004.png")});
    EXPECT_EQ(m_jobs[1].stem, CString(u"00004-00004"));
    for (const CPdfJob& job : m_jobs) {
        EXPECT_EQ(job.folder, CString::FromUtf8(m_folder.string()));
        EXPECT_TRUE(job.skipBlank);
    }
    const std::vector<std::pair<Role, int>> expected = {
        {Role::FirstPage, 1}, {Role::Page, 1}, {Role::SeparatorSheet, 0}, {Role::FirstPage, 2}};
    for (const auto& [role, document] : expected) {
        const std::optional<CPageRole> taken = m_worker.TakeRole();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->role, role) << taken->path.ToUtf8();
        EXPECT_EQ(taken->document, document) << taken->path.ToUtf8();
    }
}

} // namespace
