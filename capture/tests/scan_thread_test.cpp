// The worker's page loop on its own thread while the user-interface thread reads and writes the
// document's shared fields; run under ThreadSanitizer in CI. No main window: the worker then
// writes the pages and hands them to no window.
#include "FakeScanner.h"
#include "OrlCaptureTool.h"
#include "OrlCaptureToolDoc.h"
#include "ScanThread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(ScanThread, PageLoopSharesTheDocumentUnderItsLock) {
    const fs::path root = fs::path(testing::TempDir()) / ("scan_thread_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    std::unique_ptr<COrlCaptureToolDoc> doc(
        static_cast<COrlCaptureToolDoc*>(RUNTIME_CLASS(COrlCaptureToolDoc)->CreateObject()));
    doc->SetWorkPath(CString::FromUtf8((root / "a").string()));
    FakeScanner::Install();
    FakeScanner::Script({{24}, {1}, {8}, {24}, {1}, {24}, {1}, {8}, {24}, {1}});

    ASSERT_TRUE(StartScanThread(doc.get()));
    int switches = 0;
    while (ScanThreadRunning()) {
        doc->SetWorkPath(CString::FromUtf8((++switches % 2 ? root / "b" : root / "a").string()));
        EXPECT_LE(doc->GetPageCount(), 10);
        // As the information line reads it while the worker ends the scan.
        static_cast<void>(doc->GetScanTime());
    }
    // Joins the finished thread, as the program's exit does.
    theApp.m_scanWorker.Stop();
    EXPECT_EQ(doc->GetPageCount(), 10);
    EXPECT_FALSE(doc->GetScanTime().IsEmpty());
    EXPECT_EQ(g_nPageNumber, 10);
    size_t pages = 0;
    for (const char* folder : {"a", "b"})
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root / folder))
            ++pages;
    EXPECT_EQ(pages, 10u);
    fs::remove_all(root);
}

} // namespace
