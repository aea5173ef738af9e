// The capture program binds the view library through its import table, by the names of the
// library's boundary and no others.
#include "OrlViewBoundary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(OrlViewImports, CaptureProgramImportsOnlyTheBoundary) {
    const std::set<std::string> expected = ExpectedExports();
    std::set<std::string> offered;
    for (const Symbol& symbol : DynamicSymbols(ORL_VIEW_LIBRARY, "--defined-only"))
        offered.insert(symbol.name);
    int imported = 0;
    for (const Symbol& symbol : DynamicSymbols(ORL_CAPTURE_PROGRAM, "--undefined-only")) {
        if (!offered.count(symbol.name) || IsTemplateName(symbol.name))
            continue;
        ++imported;
        EXPECT_TRUE(expected.count(symbol.name) || IsTypeInformation(symbol.name)) << symbol.name;
    }
    EXPECT_GT(imported, 0);
}

} // namespace
