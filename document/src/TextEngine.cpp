#include "TextEngine.h"

#include "CjkScript.h"

#include <base/Utf8Text.h>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include <dlfcn.h>

namespace orl {

namespace {

using tesseract::PageIteratorLevel;

// The codes of "chi_sim+eng", in order.
std::vector<std::string> codesOf(const std::string& languages) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    while (start <= languages.size()) {
        const std::size_t end = std::min(languages.find('+', start), languages.size());
        if (end > start)
            codes.push_back(languages.substr(start, end - start));
        start = end + 1;
    }
    return codes;
}

// A code names a data file in the engine's folder: only letters, digits and '_' reach the engine,
// so a setting can never make it open a file elsewhere.
bool isPlainCode(const std::string& code) {
    return !code.empty() &&
           std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::string joined(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& code : codes)
        text += (text.empty() ? "" : "+") + code;
    return text;
}

// The engine's messages (a missing data file, an odd page) go nowhere: the result says what counts.
int initQuietly(tesseract::TessBaseAPI& api, const std::string& languages) {
    api.SetVariable("debug_file", "/dev/null");
    return api.Init(nullptr, languages.c_str(), tesseract::OEM_LSTM_ONLY);
}

bool loadsAlone(const std::string& code) {
    tesseract::TessBaseAPI api;
    return initQuietly(api, code) == 0;
}

// What the engine's cancel hook, called between words, looks at.
struct Watch {
    std::stop_token stop;
    const std::function<void(std::stop_token)>& pause;
};

bool cancelled(void* watched, int /*words*/) {
    const Watch& watch = *static_cast<const Watch*>(watched);
    if (watch.pause)
        watch.pause(watch.stop);
    return watch.stop.stop_requested();
}

PixelBox boxAt(const tesseract::ResultIterator& at, PageIteratorLevel level) {
    PixelBox box;
    at.BoundingBox(level, &box.left, &box.top, &box.right, &box.bottom);
    return box;
}

double baselineSlope(const tesseract::ResultIterator& at) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!at.Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) || x2 == x1)
        return 0;
    return static_cast<double>(y2 - y1) / (x2 - x1);
}

bool isCjkSymbol(const std::string& text) {
    const std::optional<std::u16string> utf16 = Utf8Text::ToUtf16(text);
    if (!utf16 || utf16->empty())
        return false;
    const char16_t first = utf16->front();
    if (first >= 0xD800 && first <= 0xDBFF && utf16->size() > 1)
        return CjkScript::Has(0x10000 + ((first - 0xD800) << 10) + ((*utf16)[1] - 0xDC00));
    return CjkScript::Has(first);
}

PixelBox united(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The word at `at` in pieces: each Chinese character on its own box, the runs of other characters
// between them each on the box around theirs. The iterator is left on the word's last symbol.
std::vector<RecognisedWord> piecesOfWord(tesseract::ResultIterator& at) {
    std::vector<RecognisedWord> pieces;
    bool lastWasCjk = true;
    do {
        const std::unique_ptr<char[]> symbol(at.GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!symbol || !*symbol.get())
            continue;
        const bool cjk = isCjkSymbol(symbol.get());
        const PixelBox box = boxAt(at, tesseract::RIL_SYMBOL);
        if (cjk || lastWasCjk) {
            pieces.push_back(RecognisedWord{symbol.get(), box, true});
        } else {
            pieces.back().text += symbol.get();
            pieces.back().box = united(pieces.back().box, box);
        }
        lastWasCjk = cjk;
    } while (!at.IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL) && at.Next(tesseract::RIL_SYMBOL));
    if (!pieces.empty())
        pieces.back().continued = false;
    return pieces;
}

RecognisedPage wordsOf(tesseract::TessBaseAPI& api, const GreyRaster& raster) {
    RecognisedPage page{raster.width, raster.height, {}};
    const std::unique_ptr<tesseract::ResultIterator> at(api.GetIterator());
    if (!at)
        return page;
    do {
        if (page.lines.empty() || at->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            page.lines.push_back(RecognisedLine{boxAt(*at, tesseract::RIL_TEXTLINE), baselineSlope(*at), {}});
        for (RecognisedWord& piece : piecesOfWord(*at))
            page.lines.back().words.push_back(std::move(piece));
    } while (at->Next(tesseract::RIL_WORD));
    std::erase_if(page.lines, [](const RecognisedLine& line) { return line.words.empty(); });
    return page;
}

} // namespace

TextEngine::TextEngine(const std::string& languages) : m_api(std::make_unique<tesseract::TessBaseAPI>()) {
    // Loading sets the engine's parameters, which are shared by all its instances in the process.
    static std::mutex loading;
    const std::lock_guard lock(loading);
    std::vector<std::string> plain;
    for (const std::string& code : codesOf(languages))
        (isPlainCode(code) ? plain : m_missing).push_back(code);
    if (plain.empty()) {
        if (m_missing.empty())
            m_missing.push_back(languages);
        return;
    }
    if (initQuietly(*m_api, joined(plain)) != 0) {
        // The first language could not be loaded: which of the others could is learnt one by one.
        for (const std::string& code : plain)
            if (!loadsAlone(code))
                m_missing.push_back(code);
        return;
    }
    std::vector<std::string> loaded;
    m_api->GetLoadedLanguagesAsVector(&loaded);
    for (const std::string& code : plain)
        if (std::find(loaded.begin(), loaded.end(), code) == loaded.end())
            m_missing.push_back(code);
    m_ready = m_missing.empty();
}

TextEngine::~TextEngine() = default;

std::optional<RecognisedPage> TextEngine::Read(const GreyRaster& page, std::stop_token stop,
                                               const std::function<void(std::stop_token)>& pause) {
    m_api->SetImage(page.pixels.data(), page.width, page.height, 1, page.width);
    m_api->SetSourceResolution(static_cast<int>(std::lround(page.dpi)));
    tesseract::ETEXT_DESC monitor;
    Watch watch{stop, pause};
    monitor.cancel = cancelled;
    monitor.cancel_this = &watch;
    const bool read = m_api->Recognize(&monitor) == 0;
    if (stop.stop_requested())
        return std::nullopt;
    RecognisedPage words = read ? wordsOf(*m_api, page) : RecognisedPage{page.width, page.height, {}};
    m_api->Clear();
    return words;
}

std::string TextEngine::PackageOf(const std::string& language) {
    std::string package = "tesseract-ocr-";
    for (const unsigned char c : language)
        package += c == '_' ? '-' : static_cast<char>(std::tolower(c));
    return package;
}

void TextEngine::KeepToOneThread() {
    // Debian's engine runs its LSTM in OpenMP teams; a thread allowed no active parallel level runs
    // each team alone. The call reaches the engine's own OpenMP runtime whichever compiler built us,
    // and does nothing for an engine built without one.
    using SetLevels = void (*)(int);
    if (const auto set = reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels")))
        set(0);
}

} // namespace orl
