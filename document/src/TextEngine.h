// One tesseract engine (LSTM) with its languages loaded, reading one page at a time, single-threaded.
// Kept loaded from one document to the next (TextEngines), used by one worker at a time.
#pragma once

#include "GreyRaster.h"
#include "RecognisedPage.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace orl {

class TextEngine {
public:
    // Loads `languages` ("chi_sim+eng"); Missing() names the codes whose data was not there.
    explicit TextEngine(const std::string& languages);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Every language asked for is loaded.
    bool Ready() const { return m_ready; }
    const std::vector<std::string>& Missing() const { return m_missing; }

    // The page's lines and words; nothing when stopped while reading. `pause`, when set, is called
    // between words and may block.
    std::optional<RecognisedPage> Read(const GreyRaster& page, std::stop_token stop,
                                       const std::function<void(std::stop_token)>& pause);

    // The Debian package that ships a language's data: chi_sim -> tesseract-ocr-chi-sim.
    static std::string PackageOf(const std::string& language);
    // Keeps the engines run on the calling thread to that one thread: the engine's own OpenMP
    // teams would otherwise compete with the other workers for the same cores.
    static void KeepToOneThread();

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    std::vector<std::string> m_missing;
    bool m_ready = false;
};

} // namespace orl
