/*
 * Keeps idle engines by their language string, so a loaded one can be reused; Take hands over
 * ownership and GiveBack returns it.
 */
#include <document/TextEngines.h>

#include "TextEngine.h"

namespace orl {

TextEngines::TextEngines() = default;

TextEngines::~TextEngines() = default;

std::unique_ptr<TextEngine> TextEngines::Take(const std::string& languages) {
    {
        const std::lock_guard lock(m_mutex);
        if (const auto idle = m_idle.find(languages); idle != m_idle.end()) {
            std::unique_ptr<TextEngine> engine = std::move(idle->second);
            m_idle.erase(idle);
            return engine;
        }
        // Counted before loading, so engines that turn out not ready count too. The lock ends
        // here, letting other threads take or return engines meanwhile.
        ++m_loaded;
    }
    return std::make_unique<TextEngine>(languages);
}

void TextEngines::GiveBack(const std::string& languages, std::unique_ptr<TextEngine> engine) {
    // An engine that is not ready is destroyed on return, so the next Take loads afresh.
    if (!engine || !engine->Ready())
        return;
    const std::lock_guard lock(m_mutex);
    m_idle.emplace(languages, std::move(engine));
}

int TextEngines::Loaded() const {
    const std::lock_guard lock(m_mutex);
    return m_loaded;
}

} // namespace orl
