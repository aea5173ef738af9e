// Recognition engines kept loaded from one document to the next. Loading Chinese and English costs
// about a second and a half of processor time, more than reading a short page: a program that
// writes many documents (the station's PDF worker, one orlpdf run) keeps one of these for its whole
// life and gives it to every document's TextRecognition. Each engine loaded stays in memory until
// this object goes; at most as many are loaded as pages were ever read at once.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orl {

class TextEngine;

class TextEngines {
public:
    TextEngines();
    ~TextEngines();
    TextEngines(const TextEngines&) = delete;
    TextEngines& operator=(const TextEngines&) = delete;

    // An idle engine of `languages`, else one loaded now; it is the caller's until it is given back.
    std::unique_ptr<TextEngine> Take(const std::string& languages);
    // Keeps a ready engine for the next document; one that lacks a language is dropped.
    void GiveBack(const std::string& languages, std::unique_ptr<TextEngine> engine);
    // Engines loaded over this object's life: a measure of what keeping them saved.
    int Loaded() const;

private:
    mutable std::mutex m_mutex;
    std::multimap<std::string, std::unique_ptr<TextEngine>> m_idle;
    int m_loaded = 0;
};

} // namespace orl
