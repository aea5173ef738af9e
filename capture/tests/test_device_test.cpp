// The scan worker with the real scanning library on SANE's "test" device.
#include "Station.h"

#include "ImageView.h"
#include "ScanLibrary.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs scans from the settings file through to numbered page files, with a software device in
// place of a scanner. SetUp selects the library and sets the environment before the program
// starts; a test then writes twscan.ini, starts and scans, in that order.
class TestDevice : public StationTest {
protected:
    void SetUp() override {
        StationTest::SetUp();
        ScanLibrary() = CScanLibrary::Twscan();
        setenv("TWSCAN_DEVICE", "test", 1);
        setenv("SANE_CONFIG_DIR", CAPTURE_SANE_CONFIG_DIR, 1);
    }
    // The caller's lines land in [scan] because they are written between that heading's device key
    // and the [test] heading. The stream closes at the end of the statement, so the file is
    // complete on return.
    void WriteScanSettings(const std::string& scan) const {
        fs::create_directories(Root() / "config" / "twscan");
        std::ofstream(Root() / "config" / "twscan" / "twscan.ini")
            << "[scan]\ndevice=test\n"
            << scan << "\n[test]\ntest-picture=Color pattern\n";
    }
};

TEST_F(TestDevice, AFeederOfColourPagesBecomesNumberedJpegFiles) {
    WriteScanSettings("mode=colour\nresolution=100\nsource=feeder\nleft=0\ntop=0\nwidth=40\nheight=30");
    ASSERT_TRUE(Start());
    Scan();
    std::vector<std::string> expected;
    // The test device's feeder hands out ten sheets and then reports that it is empty.
    for (int i = 1; i <= 10; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d.jpg", i);
        expected.push_back(name);
    }
    EXPECT_EQ(Entries(DefaultScanFolder()), expected);
    // FF D8 FF opens a JPEG file. Searching backwards from position 0 can match only at the very
    // start.
    EXPECT_EQ(Contents(DefaultScanFolder() / "00010.jpg").rfind("\xFF\xD8\xFF", 0), 0u);
    EXPECT_EQ(Doc()->GetPageCount(), 10);
    EXPECT_EQ(Frame()->m_pImageView->m_strPaths.GetSize(), 10);
    EXPECT_TRUE(Pane(1).ToQString().contains(QStringLiteral("色深:彩色图;分辨率:100;本次扫描10页")))
        << Pane(1).ToUtf8();
}

TEST_F(TestDevice, ABlackAndWhiteFlatbedPageStaysTiff) {
    WriteScanSettings("mode=bw\nresolution=100\nsource=flatbed\nleft=0\ntop=0\nwidth=50\nheight=50");
    ASSERT_TRUE(Start());
    Scan();
    EXPECT_EQ(Entries(DefaultScanFolder()), (std::vector<std::string>{"00001.tif"}));
    EXPECT_TRUE(Pane(1).ToQString().contains(QStringLiteral("色深:二值图;分辨率:100;本次扫描1页")));
    // A second scan takes the next number and leaves the first file in place.
    Scan();
    EXPECT_EQ(Entries(DefaultScanFolder()), (std::vector<std::string>{"00001.tif", "00002.tif"}));
}

} // namespace
