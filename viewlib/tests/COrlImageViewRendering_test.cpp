// What the page view shows of three pages (colour, grey, bilevel) fitted, after zoom steps and at
// actual size, pixel for pixel against renderings kept in tests/data/rendering. Regenerate the
// renderings (after a change that is meant to alter them) with ORL_WRITE_RENDERINGS=1.
#include "ViewFixtures.h"

#include <viewlib/COrlImageView.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

namespace {

const QString kData = QStringLiteral(ORL_VIEW_RENDERING_DIR);

bool Writing() {
    return !qEnvironmentVariableIsEmpty("ORL_WRITE_RENDERINGS");
}

// An A4 page at 100 dpi: lines of word blocks over a gradient, so that every way of scaling shows.
QImage DrawPage() {
    QImage page(827, 1169, QImage::Format_RGB888);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixelColor(x, y, QColor(230 - x / 40, 225 - y / 60, 205 + (x + y) / 100));
    QPainter painter(&page);
    for (int line = 90; line < 1080; line += 24)
        for (int word = 70 + line % 50; word < 760; word += 58)
            painter.fillRect(word, line, 30 + (word * 7 + line) % 20, 11, QColor(40, 30, 120));
    painter.fillRect(600, 900, 150, 150, QColor(200, 40, 30));
    return page;
}

// The page files the renderings are made of, written once into the data folder.
QString PageFile(const char* name) {
    const QString path = kData + QLatin1Char('/') + QLatin1String(name);
    if (Writing() && !QFile::exists(path)) {
        QDir().mkpath(kData);
        const QImage page = DrawPage();
        if (QString(name).endsWith(QLatin1String("colour.jpg")))
            page.save(path, "JPEG", 75);
        else if (QString(name).endsWith(QLatin1String("grey.jpg")))
            page.convertToFormat(QImage::Format_Grayscale8).save(path, "JPEG", 75);
        else
            page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).save(path, "PNG");
    }
    return path;
}

struct Step {
    const char* name;
    std::function<void(COrlImageView&)> apply;
};

// Each step follows the one before it, as an operator's commands do.
const std::vector<Step>& Steps() {
    static const std::vector<Step> steps{
        {"fit", [](COrlImageView& v) { v.OnFitPage(); }},
        {"enlarged", [](COrlImageView& v) { v.OnZoomOut(); }},
        {"enlarged3", [](COrlImageView& v) { v.OnZoomOut(), v.OnZoomOut(); }},
        {"reduced", [](COrlImageView& v) { v.OnFitPage(), v.OnZoomIn(); }},
        {"actual", [](COrlImageView& v) { v.OnFitAct(); }},
        {"fit-again", [](COrlImageView& v) { v.OnFitPage(); }},
    };
    return steps;
}

class ImageViewRendering : public ::testing::TestWithParam<const char*> {
protected:
    ImageViewRendering() {
        view = static_cast<COrlImageView*>(RUNTIME_CLASS(COrlImageView)->CreateObject());
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), host.get(), 1);
    }

    ViewFixtures::HostWindow host;
    COrlImageView* view = nullptr; // belongs to its window
};

TEST_P(ImageViewRendering, ShowsThePixelsKeptForEachStep) {
    view->OpenImage(CString(PageFile(GetParam())));
    for (const Step& step : Steps()) {
        step.apply(*view);
        const QImage shown = ViewFixtures::Shown(*view).convertToFormat(QImage::Format_RGB32);
        const QString kept =
            kData + QLatin1Char('/') + QLatin1String(GetParam()) + QLatin1Char('-') + step.name + ".png";
        if (Writing()) {
            ASSERT_TRUE(shown.save(kept, "PNG"));
            continue;
        }
        const QImage expected = QImage(kept).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull()) << kept.toStdString();
        EXPECT_TRUE(shown == expected) << step.name << ": differs from " << kept.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ImageViewRendering, ::testing::Values("colour.jpg", "grey.jpg", "bilevel.png"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
