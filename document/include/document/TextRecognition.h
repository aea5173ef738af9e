// How a document's pages are read for text: which languages, how many pages at once, at what
// priority, who hears of the progress and who may stop it. Empty languages: no text layer.
#pragma once

#include <document/TextEngines.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace orl {

struct TextRecognition {
    // Tesseract language codes joined by '+', e.g. "chi_sim+eng"; empty: no text layer.
    std::string languages;
    // Pages recognised at once, one single-threaded engine each; 0: the number of cores.
    int jobs = 0;
    // Recognition threads at the lowest CPU priority (nice 19, per thread), so a scan and the
    // window never wait for them.
    bool background = false;
    // Called from any thread when the reading begins (0 done) and after each page: pages done, pages
    // in all.
    std::function<void(int done, int total)> progress;
    // Called by each recognition thread before a page and between the words of a page; reading
    // waits while it blocks (the station holds it back while a scan runs). It must return soon once
    // the token it is given is stopped.
    std::function<void(std::stop_token)> pause;
    // When stop is requested, Write ends soon (between pages and, through the engine's cancel
    // hook, within one), writes nothing and returns Status::Stopped.
    std::stop_token stop;
    // Engines kept loaded between documents; when none, this document loads its own and drops them.
    std::shared_ptr<TextEngines> engines;

    bool Enabled() const { return !languages.empty(); }
};

} // namespace orl
