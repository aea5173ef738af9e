/*
 * A single worker thread takes pages from the front of m_wanted, loads or makes each thumbnail and
 * puts it into m_done, where TakeMade collects it. m_lock guards m_wanted, m_making and m_done,
 * and is not held while a page is decoded.
 */
#include "ThumbnailMaker.h"

#include "PageProblem.h"

// m_thread is declared last, so it starts when the other members are ready and is joined before
// they are destroyed.
CThumbnailMaker::CThumbnailMaker(CThumbnailCache cache, std::function<void()> made)
    : m_cache(std::move(cache)), m_made(std::move(made)),
      m_thread([this](const std::stop_token& stop) { Run(stop); }) {}

CThumbnailMaker::~CThumbnailMaker() {
    m_thread.request_stop();
    m_wake.notify_all();
}

void CThumbnailMaker::Want(std::vector<CPageEntry> pages) {
    {
        std::lock_guard lock(m_lock);
        if (m_making)
            std::erase_if(pages, [this](const CPageEntry& page) { return page.SameFile(*m_making); });
        m_wanted.assign(std::make_move_iterator(pages.begin()), std::make_move_iterator(pages.end()));
    }
    m_wake.notify_all();
}

std::vector<CThumbnail> CThumbnailMaker::TakeMade() {
    std::lock_guard lock(m_lock);
    return std::exchange(m_done, {});
}

CThumbnail CThumbnailMaker::Make(const CPageEntry& page) {
    CThumbnail made{page, std::make_unique<CRasterPage>(), CString()};
    if (!CPageProblem::IsRegularFile(page.path) ||
        !made.picture->MakeThumbnail(page.path, CThumbnailCache::kBox, CThumbnailCache::kBox) ||
        !made.picture->m_bits) {
        // A null picture is what tells MakeOrLoad not to store the result.
        made.picture.reset();
        made.problem = CPageProblem::Describe(page.path);
    }
    return made;
}

CThumbnail CThumbnailMaker::MakeOrLoad(const CPageEntry& page) const {
    if (std::unique_ptr<CRasterPage> kept = m_cache.Load(page))
        return {page, std::move(kept), CString()};
    CThumbnail made = Make(page);
    if (made.picture)
        m_cache.Store(page, *made.picture);
    return made;
}

void CThumbnailMaker::Run(const std::stop_token& stop) {
    for (;;) {
        CPageEntry page;
        {
            std::unique_lock lock(m_lock);
            if (!m_wake.wait(lock, stop, [this] { return !m_wanted.empty(); }))
                return;
            page = std::move(m_wanted.front());
            m_wanted.pop_front();
            m_making = page;
        }
        // Runs without the lock, so that Want and TakeMade need not wait for a decode.
        CThumbnail made = MakeOrLoad(page);
        {
            std::lock_guard lock(m_lock);
            m_making.reset();
            m_done.push_back(std::move(made));
        }
        // Called after the lock is released, so the callback may itself call TakeMade.
        if (m_made)
            m_made();
    }
}
