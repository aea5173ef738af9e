/*
 * Passes each notice to the sink on the caller's own thread; the pointer is atomic, so posting and
 * setting may happen on different threads.
 */
#include "OperatorNotice.h"

#include <atomic>
#include <cstdio>

namespace twscan {

namespace {

std::atomic<OperatorNoticeSink> g_sink{nullptr};

} // namespace

void setOperatorNoticeSink(OperatorNoticeSink sink) {
    g_sink.store(sink);
}

void postOperatorNotice(const QString& text) {
    if (OperatorNoticeSink sink = g_sink.load())
        sink(text);
    else
        std::fprintf(stderr, "twscan: %s\n", text.toLocal8Bit().constData());
}

} // namespace twscan
