/*
 * Supplies the text and the page geometry of test sheets, chosen by the kind of content and the
 * way the sheet is fed. Lines gives the words and Layout the places for them. The two must agree,
 * since the form's rules and the photo's caption are placed for the lines that Lines returns.
 * Measures are in inches or fractions of the dpi, so a sheet keeps its proportions at another
 * resolution.
 */
#include "FedSheet.h"

namespace orl::test {

namespace {

constexpr double kWidthInches = 5.5;
constexpr double kHeightInches = 7;

const std::vector<std::string> kChinese = {
    "档案室每天收到大量的合同和发票，每一份都要扫描。",
    "请在三个工作日内完成扫描和归档，不得延误。",
    "这份合同的编号写在第一页上，请仔细核对。",
    "办公室的同事可以按关键词查找文件和图片。",
    "每一页的文字都能被复制，也能被搜索到。",
    "纸张放反了也没有关系，系统会把它转正。",
    "歪斜的页面会被扶正，图像本身不会改变。",
    "扫描完成以后，文件会自动保存到指定目录。",
    "如果发现问题，请及时与档案管理员联系。",
    "所有记录都会保存十年以上，以备日后查询。",
    "图片的质量由阅读文件的人来评判。",
    "感谢各位同事的支持与配合。",
};

} // namespace

// Built on the first call and returned by reference, so callers may index into it without copying.
const std::vector<std::string>& FedSheet::English() {
    static const std::vector<std::string> lines = {
        "The archive receives many contracts every day and",
        "keeps each of them as a picture of its own pages.",
        "Please scan the letters and file them within three",
        "days, so that the office can find every page by the",
        "name of its sender, a date or a word of its text.",
        "Typing the text of a page again is slow and costly;",
        "a searchable document spares the clerk that work.",
        "Pages that went through the feeder the wrong way",
        "round are turned upright before anyone reads them,",
        "and a sheet that was pulled in at a slant is set",
        "straight again, without losing a single pixel.",
        "Quality is judged by people who read the pages.",
    };
    return lines;
}

std::vector<std::string> FedSheet::Lines(SheetContent content) {
    switch (content) {
    case SheetContent::English:
        return English();
    case SheetContent::Chinese:
        return kChinese;
    case SheetContent::Mixed: {
        std::vector<std::string> lines;
        // Even places take the Chinese line, odd ones the English line of the same index, six of
        // each. English() must have at least as many lines as kChinese, as the index runs over the
        // latter.
        for (std::size_t i = 0; i < kChinese.size(); ++i)
            lines.push_back(i % 2 ? English()[i] : kChinese[i]);
        return lines;
    }
    case SheetContent::Letter:
        return {"Dear Ms Chen,", "thank you for the contracts of March.", "We filed them on the same day.",
                "Yours sincerely,", "Peter Hall"};
    case SheetContent::Form:
        return {"Name", "Address", "Telephone", "Contract", "Amount", "Date", "Signature", "Remarks"};
    case SheetContent::Photo:
        return {"The new archive building, seen from the", "river on the day it opened to the public."};
    // A blank sheet has no lines and falls through to the empty list.
    case SheetContent::Blank:
        break;
    }
    return {};
}

TextPageLayout FedSheet::Layout(SheetContent content, const Feeding& feeding) {
    const double inch = feeding.dpi;
    TextPageLayout layout;
    layout.dpi = feeding.dpi;
    layout.width = static_cast<int>(kWidthInches * inch);
    layout.height = static_cast<int>(kHeightInches * inch);
    // At 300 dpi this gives letters of 50 pixels, a left margin of 100, a first baseline at 150
    // and a spacing of 90. Twelve lines then end at 150 + 11 * 90 = 1140, well within the height
    // of 2100.
    layout.pixelSize = feeding.dpi / 6;
    layout.left = feeding.dpi / 3;
    layout.firstBaseline = feeding.dpi / 2;
    // Multiplied before dividing, because 3 / 10 on its own is 0 in integers.
    layout.lineSpacing = feeding.dpi * 3 / 10;
    layout.turnDegrees = feeding.degrees;
    layout.quarterTurns = feeding.quarterTurns;
    layout.darkBorder = static_cast<int>(feeding.darkBorderInches * inch);
    layout.noisyPaper = feeding.file == PageFile::GreyJpeg;
    if (content == SheetContent::Form) {
        // Labels above ruled fields, and a rule down the left.
        layout.lineSpacing = feeding.dpi * 6 / 10;
        // One rule for each of the eight labels in Lines, 0.15 inch below its baseline, so the
        // wider spacing must be set first. At 300 dpi the rules run from y = 195 to 1455.
        for (int i = 0; i < 8; ++i) {
            const double y = layout.firstBaseline + i * layout.lineSpacing + 0.15 * inch;
            layout.rules.emplace_back(2.2 * inch, y, 5.0 * inch, y);
        }
        // Stands left of the text margin, at a quarter of an inch against a third, and reaches
        // past the last field's rule.
        layout.rules.emplace_back(0.25 * inch, 0.2 * inch, 0.25 * inch, 5.2 * inch);
    }
    if (content == SheetContent::Photo) {
        layout.photos.emplace_back(0.4 * inch, 0.3 * inch, 4.7 * inch, 3.6 * inch);
        // Replaces the baseline set above so that the caption starts below the picture: 1350
        // instead of 150 at 300 dpi.
        layout.firstBaseline = static_cast<int>(4.5 * inch);
    }
    return layout;
}

} // namespace orl::test
