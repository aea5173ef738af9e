/*
 * Covers the record handed to the scanning library: a fixed field for the file name, followed by
 * an information block. A name must fit the field as UTF-8 with its terminator or be refused, and
 * setting one must not disturb the block.
 */
#include "ScanRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const unsigned char* Bytes(CScanRequest& request) {
    return static_cast<const unsigned char*>(request.Record());
}

TEST(ScanRequest, WritesTheNameAsUtf8AndZeroesTheRestOfTheField) {
    CScanRequest request;
    // The longer name goes first, so that its leftover bytes would show behind the shorter one.
    ASSERT_TRUE(request.SetFileName(CString(u"/home/樊/scan/00001234567.tif")));
    ASSERT_TRUE(request.SetFileName(CString(u"/s/00001.tif")));
    EXPECT_EQ(request.FileName(), "/s/00001.tif");
    // The second name takes 12 bytes, so everything from index 12 on must be zero.
    for (int i = 12; i < TWSCAN_NAME_BYTES; ++i)
        ASSERT_EQ(Bytes(request)[i], 0) << i;
    EXPECT_EQ(static_cast<unsigned char*>(request.InfoBlock()) - Bytes(request), 128);
}

TEST(ScanRequest, RefusesNamesThatWouldReachTheLibraryAltered) {
    // 127 letters and the terminator fill the 128 bytes exactly.
    const CString fits(std::u16string(127, u'a'));
    const CString tooLong(std::u16string(128, u'a'));
    const CString tooLongInUtf8(std::u16string(43, u'樊')); // 129 bytes with the terminator
    const char16_t loneSurrogate[] = {u'/', 0xD800, u'a', 0};
    const char16_t embeddedNul[] = {u'/', u'a', 0, u'b'};
    CScanRequest request;
    EXPECT_TRUE(request.SetFileName(fits));
    for (const CString& name : {tooLong, tooLongInUtf8, CString(loneSurrogate), CString(embeddedNul, 4)}) {
        EXPECT_FALSE(request.SetFileName(name));
        // A refusal also clears the name set before.
        EXPECT_EQ(request.FileName(), "");
    }
}

TEST(ScanRequest, NameChangesLeaveTheInformationBlockAlone) {
    CScanRequest request;
    std::memset(request.InfoBlock(), 0x5A, TWSCAN_INFO_BYTES);
    // This name is refused and the next accepted, so both outcomes are checked against the fill
    // pattern.
    request.SetFileName(CString(std::u16string(200, u'a')));
    request.SetFileName(CString(u"/x.tif"));
    const auto* info = static_cast<const unsigned char*>(request.InfoBlock());
    for (int i = 0; i < TWSCAN_INFO_BYTES; ++i)
        ASSERT_EQ(info[i], 0x5A);
}

} // namespace
