// The view library's boundary as its hosts see it: the exported names, and the dynamic symbol
// tables of built files read with nm. Shared by the library's export test and its hosts' import tests.
#pragma once

#include <set>
#include <string>
#include <vector>

// The 109 demangled names the library exports.
std::set<std::string> ExpectedExports();

struct Symbol {
    std::string name; // demangled
    char type;        // nm's letter: T, D, B, R defined; V, W, u weak or unique; U undefined
};

// which: nm's selection, "--defined-only" or "--undefined-only".
std::vector<Symbol> DynamicSymbols(const std::string& file, const char* which);

bool IsTypeInformation(const std::string& name);
// Names of standard-library and Qt templates, which any library may emit.
bool IsTemplateName(const std::string& name);
