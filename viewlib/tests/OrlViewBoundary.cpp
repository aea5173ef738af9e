/*
 * Supplies two sides of a comparison: the names the library is expected to export, and the symbols
 * nm finds in a built file. DynamicSymbols runs nm, splits its lines into words and passes the
 * name through Demangled, so both sides compare as plain strings. The two name predicates work on
 * the demangled form too, and let a caller set aside type information and templates.
 */
#include "OrlViewBoundary.h"

#include <cxxabi.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

// The eleven dynamic-creation and message-map members of an exported view class.
std::vector<std::string> Boilerplate(const std::string& cls) {
    // For COrlEditView the class object's name comes out as COrlEditView::classCOrlEditView.
    return {cls + "::" + cls + "()",  cls + "::~" + cls + "()",          "vtable for " + cls,
            cls + "::CreateObject()", cls + "::GetRuntimeClass() const", cls + "::_GetBaseClass()",
            cls + "::class" + cls,    cls + "::GetMessageMap() const",   cls + "::_GetBaseMessageMap()",
            cls + "::messageMap",     cls + "::_messageEntries"};
}

std::string Demangled(const std::string& mangled) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, so free has to release it. A name it cannot
    // decode comes back unchanged below, which keeps plain C symbols in the list.
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : mangled;
}

} // namespace

std::set<std::string> ExpectedExports() {
    std::set<std::string> names;
    for (const char* cls :
         {"CThumbnailView", "COrlImageView", "COrlEditView", "COrlPDFView", "COrlListView", "COrlTreeView"})
        for (const std::string& name : Boilerplate(cls))
            names.insert(name);
    // Six classes with eleven names and these 43 make 109; a duplicate would vanish in the set and
    // lower the count. The spelling must match the demangler's to the letter, such as char16_t
    // const* for a wide string pointer.
    const char* members[] = {
        "COrlDLLView::COrlDLLView()",
        "COrlDLLView::Create(ORLVIEWKIND, CWnd*)",
        "COrlImageView::OpenImage(CString)",
        "COrlImageView::OnZoomOut()",
        "COrlImageView::OnZoomIn()",
        "COrlImageView::OnFitPage()",
        "COrlImageView::OnFitWidth()",
        "COrlImageView::OnFitHeight()",
        "COrlImageView::OnFitAct()",
        "COrlImageView::SetShowStyle(int)",
        "COrlImageView::ClearImage()",
        "COrlImageView::Update()",
        "COrlImageView::InitialBitmap(CDC*)",
        "COrlImageView::DrawImage()",
        "COrlImageView::ReadImageInfo(char16_t const*, int&, int&, int&, int&, int&, int&)",
        "COrlImageView::SetSize(int, int)",
        "COrlImageView::InitImage()",
        "COrlImageView::OnDraw(CDC*)",
        "COrlImageView::OnInitialUpdate()",
        "CThumbnailView::OnAddImage(CString)",
        "CThumbnailView::ClearImage()",
        "CThumbnailView::Draw(CDC*)",
        "CThumbnailView::IsThumbImageEmpty(int)",
        "CThumbnailView::OnDraw(CDC*)",
        "CThumbnailView::OnInitialUpdate()",
        "CThumbnailView::OnUpdate(CView*, long, CObject*)",
        "CThumbnailView::OnLButtonDown(unsigned int, CPoint)",
        "CThumbnailView::OnLButtonUp(unsigned int, CPoint)",
        "CThumbnailView::OnMouseMove(unsigned int, CPoint)",
        "CThumbnailView::OnVScroll(unsigned int, unsigned int, CScrollBar*)",
        "CThumbnailView::OnEraseBkgnd(CDC*)",
        "COrlEditView::OpenFile(CString)",
        "COrlEditView::ReadTxt(char16_t const*)",
        "COrlEditView::FontWR(int)",
        "COrlEditView::OnDraw(CDC*)",
        "COrlPDFView::InitPDF()",
        "COrlPDFView::OpenPDF(CString)",
        "COrlPDFView::SetSize(int, int)",
        "COrlPDFView::ExitPDF()",
        "COrlPDFView::OnSize(unsigned int, int, int)",
        "COrlPDFView::OnDraw(CDC*)",
        "COrlListView::OnDraw(CDC*)",
        "COrlTreeView::OnDraw(CDC*)",
    };
    names.insert(std::begin(members), std::end(members));
    return names;
}

// Mangled names hold no spaces.
std::vector<Symbol> DynamicSymbols(const std::string& file, const char* which) {
    const std::string command = std::string("nm -D ") + which + " '" + file + "'";
    // If popen fails, pipe is null, the loop is skipped and the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<Symbol> symbols;
    std::array<char, 4096> line{};
    while (pipe && fgets(line.data(), static_cast<int>(line.size()), pipe.get())) {
        std::istringstream fields(line.data());
        // Defined symbols come as "address T name", undefined ones as "U name"; reading from the
        // end of the line finds name and type in both.
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        if (words.size() >= 2)
            symbols.push_back({Demangled(words.back()), words[words.size() - 2][0]});
    }
    return symbols;
}

// Vtables are not included, so an unexpected "vtable for" name still reaches the caller's check.
bool IsTypeInformation(const std::string& name) {
    return name.starts_with("typeinfo for ") || name.starts_with("typeinfo name for ");
}

// A leading Q is enough here, so a member of a class such as QString matches even without angle
// brackets.
bool IsTemplateName(const std::string& name) {
    return name.find("std::") != std::string::npos || name.find('<') != std::string::npos ||
           name.starts_with("Q");
}
