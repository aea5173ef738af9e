/*
 * Tests how the current module state is switched and how it steers string lookup. A program state
 * and a library state hold partly overlapping string tables, so the text that is found shows which
 * table answered. AFX_MANAGE_STATE makes a state current for a scope, and the resource chain adds
 * further modules to search. The library state outlives each test, so the fixture takes it off the
 * chain afterwards.
 */
#include <classlib/AFX_MAINTAIN_STATE2.h>
#include <classlib/AFX_MODULE_STATE.h>
#include <classlib/CString.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

AFX_MODULE_STATE& libraryState() {
    static AFX_MODULE_STATE state(TRUE);
    return state;
}

class ModuleState : public ::testing::Test {
protected:
    void SetUp() override {
        // Id 100 exists in both tables with different texts, 57344 only in the program's and 200
        // only in the library's.
        AfxGetAppModuleState()->m_resources.strings[57344] = u"OrlCaptureTool";
        AfxGetAppModuleState()->m_resources.strings[100] = u"program's 100";
        libraryState().m_resources.strings[100] = u"library's 100";
        libraryState().m_resources.strings[200] = u"library only";
    }
    void TearDown() override { AfxRemoveFromResourceChain(&libraryState()); }
};

// Leaves by an exception, so the old state can come back only through the guard's destructor
// during unwinding.
void switchAndThrow() {
    AFX_MANAGE_STATE(&libraryState());
    throw std::runtime_error("leave early");
}

} // namespace

TEST_F(ModuleState, GuardSwitchesAndAlwaysRestores) {
    AFX_MODULE_STATE* before = AfxGetModuleState();
    EXPECT_EQ(before, AfxGetAppModuleState());
    {
        AFX_MANAGE_STATE(&libraryState());
        EXPECT_EQ(AfxGetModuleState(), &libraryState());
        EXPECT_EQ(AfxGetInstanceHandle(), libraryState().m_hCurrentInstanceHandle);
        {
            // A nested guard must return to the library's state, the one it found, and not to the
            // program's default.
            AFX_MANAGE_STATE(AfxGetAppModuleState());
            EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
        }
        EXPECT_EQ(AfxGetModuleState(), &libraryState());
    }
    EXPECT_EQ(AfxGetModuleState(), before);
    EXPECT_THROW(switchAndThrow(), std::runtime_error);
    EXPECT_EQ(AfxGetModuleState(), before);
}

TEST_F(ModuleState, CurrentStateIsPerThread) {
    AFX_MANAGE_STATE(&libraryState());
    AFX_MODULE_STATE* seenByOther = nullptr;
    // The join finishes the write to seenByOther before it is read. The new thread never switched,
    // so it sees the program's state.
    std::thread([&] { seenByOther = AfxGetModuleState(); }).join();
    EXPECT_EQ(seenByOther, AfxGetAppModuleState());
    EXPECT_EQ(AfxGetModuleState(), &libraryState());
}

TEST_F(ModuleState, StringsAreFoundThroughTheCurrentModuleThenTheChain) {
    CString s;
    EXPECT_TRUE(s.LoadString(57344));
    EXPECT_EQ(s, CString(u"OrlCaptureTool"));
    EXPECT_TRUE(s.LoadString(100));
    EXPECT_EQ(s, CString(u"program's 100"));
    // The library isn't on the chain yet and the program's table has no 200.
    EXPECT_FALSE(s.LoadString(200));
    {
        AFX_MANAGE_STATE(&libraryState());
        EXPECT_TRUE(s.LoadString(100));
        EXPECT_EQ(s, CString(u"library's 100"));
        // The program's resources stay reachable from the library.
        EXPECT_TRUE(s.LoadString(57344));
    }
    AfxAddToResourceChain(&libraryState());
    EXPECT_TRUE(s.LoadString(200));
    EXPECT_EQ(s, CString(u"library only"));
    // Being on the chain doesn't let the library's 100 hide the program's: the current module is
    // asked first.
    EXPECT_TRUE(s.LoadString(100));
    EXPECT_EQ(s, CString(u"program's 100"));
}

TEST_F(ModuleState, FormatTakesItsPatternFromTheStringTable) {
    AfxGetAppModuleState()->m_resources.strings[300] = u"%d pages";
    CString s;
    // The unsigned first argument selects the overload that takes a string id. Id 301 has no
    // entry, so the same call with it must return FALSE.
    EXPECT_TRUE(s.Format(300u, 4));
    EXPECT_EQ(s, CString(u"4 pages"));
    EXPECT_FALSE(s.Format(301u, 4));
}
