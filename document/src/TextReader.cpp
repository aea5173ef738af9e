#include "TextReader.h"

#include "GreyRaster.h"
#include "TextEngine.h"
#include "PagePixels.h"
#include "UprightRaster.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace orl {

namespace {

// The engine gets a page's pixels at the page's own resolution, up to this one: finer pages read
// no better and would cost a worker hundreds of megabytes.
constexpr double kMaxReadingDpi = 600;

// The pixels of a page as the engine reads them: upright and straight when the page is turned.
std::optional<GreyRaster> pixelsOf(const PageImage& image, const PagePose& turn) {
    std::optional<GreyRaster> pixels = PagePixels::Grey(image, kMaxReadingDpi);
    if (pixels && turn.Any())
        return UprightRaster::Of(*pixels, turn);
    return pixels;
}

// An engine taken from the engines kept for the document, given back on every way out.
class BorrowedEngine {
public:
    BorrowedEngine(TextEngines& engines, const std::string& languages)
        : m_engines(engines), m_languages(languages), m_engine(engines.Take(languages)) {}
    ~BorrowedEngine() { m_engines.GiveBack(m_languages, std::move(m_engine)); }
    BorrowedEngine(const BorrowedEngine&) = delete;
    BorrowedEngine& operator=(const BorrowedEngine&) = delete;

    TextEngine& operator*() const { return *m_engine; }

private:
    TextEngines& m_engines;
    const std::string& m_languages;
    std::unique_ptr<TextEngine> m_engine;
};

int workersFor(const TextRecognition& recognition, std::size_t pages) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = recognition.jobs > 0 ? recognition.jobs : cores;
    return static_cast<int>(std::min<std::size_t>(jobs, pages));
}

// What the workers share while they read one document.
class Workers {
public:
    Workers(const std::vector<PageImage>& images, const std::vector<PagePose>& turns,
            const TextRecognition& recognition)
        : m_images(images), m_turns(turns), m_recognition(recognition),
          m_engines(recognition.engines ? recognition.engines : std::make_shared<TextEngines>()),
          m_stopAsked(recognition.stop, Stopper{m_stop}) {
        m_read.pages.resize(images.size());
    }

    ReadText Run() {
        {
            std::vector<std::jthread> threads;
            for (int i = 0; i < workersFor(m_recognition, m_images.size()); ++i)
                threads.emplace_back([this] { Work(); });
        }
        m_read.stopped = m_recognition.stop.stop_requested();
        if (m_read.stopped || !m_read.missingPackages.empty())
            m_read.pages.assign(m_images.size(), std::nullopt);
        return std::move(m_read);
    }

private:
    struct Stopper {
        std::stop_source& source;
        void operator()() const { source.request_stop(); }
    };

    void Work() {
        if (m_recognition.background)
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        TextEngine::KeepToOneThread();
        const std::stop_token stop = m_stop.get_token();
        if (!WaitTurn(stop))
            return;
        Started();
        const BorrowedEngine borrowed(*m_engines, m_recognition.languages);
        TextEngine& engine = *borrowed;
        if (!engine.Ready()) {
            GiveUp(engine.Missing());
            return;
        }
        for (std::size_t page; WaitTurn(stop) && (page = m_next++) < m_images.size();) {
            const PagePose turn = page < m_turns.size() ? m_turns[page] : PagePose{};
            std::optional<RecognisedPage> words = Read(engine, m_images[page], turn, stop, m_recognition.pause);
            if (stop.stop_requested())
                return;
            m_read.pages[page] = std::move(words);
            Done();
        }
    }

    // False once stopped; waits while the caller holds recognition back.
    bool WaitTurn(std::stop_token stop) const {
        if (m_recognition.pause && !stop.stop_requested())
            m_recognition.pause(stop);
        return !stop.stop_requested();
    }

    // A page that cannot be read (or not in the memory left) gets no text; the document is still
    // written, as it would be without recognition.
    static std::optional<RecognisedPage> Read(TextEngine& engine, const PageImage& image, const PagePose& turn,
                                              std::stop_token stop, const std::function<void(std::stop_token)>& pause) {
        try {
            const std::optional<GreyRaster> pixels = pixelsOf(image, turn);
            return pixels ? engine.Read(*pixels, stop, pause) : std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // The first worker to begin tells of it (0 pages done), before any engine is loaded.
    void Started() {
        const std::lock_guard lock(m_mutex);
        if (std::exchange(m_started, true) || !m_recognition.progress)
            return;
        m_recognition.progress(0, static_cast<int>(m_images.size()));
    }

    void Done() {
        const std::lock_guard lock(m_mutex);
        ++m_done;
        if (m_recognition.progress)
            m_recognition.progress(m_done, static_cast<int>(m_images.size()));
    }

    // A language is missing: every worker stops and the document is written without text.
    void GiveUp(const std::vector<std::string>& missing) {
        const std::lock_guard lock(m_mutex);
        if (m_read.missingPackages.empty())
            for (const std::string& code : missing)
                m_read.missingPackages.push_back(TextEngine::PackageOf(code));
        m_stop.request_stop();
    }

    const std::vector<PageImage>& m_images;
    const std::vector<PagePose>& m_turns;
    const TextRecognition& m_recognition;
    const std::shared_ptr<TextEngines> m_engines;
    std::stop_source m_stop;
    std::stop_callback<Stopper> m_stopAsked;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_mutex;
    bool m_started = false;
    int m_done = 0;
    ReadText m_read;
};

} // namespace

ReadText TextReader::Read(const std::vector<PageImage>& images, const std::vector<PagePose>& turns,
                          const TextRecognition& recognition) {
    return Workers(images, turns, recognition).Run();
}

} // namespace orl
