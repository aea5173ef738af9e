// The library's boundary: exactly the names its hosts bind, and the version its file carries.
#include "OrlViewBoundary.h"

#include <gtest/gtest.h>

namespace {

// Weak instances of standard-library and Qt templates may be emitted into any library that uses them.
bool IsTemplateInstance(const Symbol& symbol) {
    const bool weak = symbol.type == 'W' || symbol.type == 'V' || symbol.type == 'u';
    return weak && IsTemplateName(symbol.name);
}

bool IsCxxName(const std::string& name) {
    return name.find("::") != std::string::npos || name.find(" for ") != std::string::npos;
}

TEST(OrlViewExports, ExportsExactlyTheBoundary) {
    const std::set<std::string> expected = ExpectedExports();
    ASSERT_EQ(expected.size(), 109u);
    std::set<std::string> exported;
    for (const Symbol& symbol : DynamicSymbols(ORL_VIEW_LIBRARY, "--defined-only")) {
        if (expected.count(symbol.name)) {
            exported.insert(symbol.name);
            continue;
        }
        if (!IsCxxName(symbol.name) || IsTypeInformation(symbol.name) || IsTemplateInstance(symbol))
            continue;
        ADD_FAILURE() << "exported but not part of the boundary: " << symbol.name;
    }
    for (const std::string& name : expected)
        EXPECT_TRUE(exported.count(name)) << "not exported: " << name;
}

TEST(OrlViewExports, TheSharedObjectCarriesVersion3021) {
    EXPECT_TRUE(std::string(ORL_VIEW_LIBRARY).ends_with("libOrlView.so.3.0.2.1")) << ORL_VIEW_LIBRARY;
}

} // namespace
