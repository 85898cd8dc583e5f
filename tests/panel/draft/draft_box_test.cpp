// The draft box's bound and wrap mode, on a real box: every way text comes in (set, paste, typing,
// streamed pieces) keeps the draft within its bound, and a long unbroken run is broken anywhere.
#include "panel/draft/draft_box.h"

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace quillet::panel {
namespace {

QString repeat(const QString& piece, qsizetype times)
{
    QString text;
    // Reserving the full size up front keeps the long texts below from being copied again and
    // again as they grow.
    text.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        text += piece;
    return text;
}

qsizetype code_points(const QString& text)
{
    // A QString's size counts UTF-16 units, so an emoji counts twice there. In UCS-4 it counts
    // once: "😀 " has size 3 but 2 code points.
    return static_cast<qsizetype>(text.toUcs4().size());
}

// Runs a table of cases, each on a fresh box: the text in `before` is set, `add` brings in more,
// then length, cut callback and wrap mode are compared.
TEST(DraftBox, EveryWayInKeepsTheDraftWithinItsBound)
{
    const qsizetype max = DraftBox::MAX_CHARS;
    struct Case {
        const char* name;
        QString before;  // set first
        std::function<void(DraftBox&)> add;
        qsizetype length;  // code points afterwards
        bool cut;
        QTextOption::WrapMode wrap;
    };
    const auto paste = [](const QString& text) {
        // The text is captured by value because the returned function runs later, when the
        // argument given to paste is already gone. The cursor moves to the end so that the paste
        // follows the greeting instead of landing before it.
        return [text](DraftBox& box) {
            QApplication::clipboard()->setText(text);
            box.moveCursor(QTextCursor::End);
            box.paste();
        };
    };
    // Where nothing is cut, the length is the plain sum: "您好 " has 3 code points and "订单已发货" has
    // 5, which gives 8. The emoji case sets max pairs of emoji and space, twice the bound, yet its
    // spaces keep each run short, so wrapping stays at word boundaries.
    const Case cases[] = {
        { "a saved draft of three million letters", {},
            [](DraftBox& box) { box.set_text(QString(3'000'000, QChar(u'x'))); }, max, true,
            QTextOption::WrapAnywhere },
        { "Chinese one past the bound", {},
            [&](DraftBox& box) { box.set_text(repeat(QStringLiteral("好"), max + 1)); }, max, true,
            QTextOption::WrapAnywhere },
        { "emoji at the bound stay whole", {},
            [&](DraftBox& box) { box.set_text(repeat(QStringLiteral("😀 "), max)); }, max, true,
            QTextOption::WrapAtWordBoundaryOrAnywhere },
        { "an ordinary reply", {}, [](DraftBox& box) { box.set_text(QStringLiteral("您好，请稍等。")); }, 7,
            false, QTextOption::WrapAtWordBoundaryOrAnywhere },
        { "a paste of a million letters after a greeting", QStringLiteral("您好 "),
            paste(QString(1'000'000, u'y')), max, true, QTextOption::WrapAnywhere },
        { "a paste that fits", QStringLiteral("您好 "), paste(QStringLiteral("订单已发货")), 8, false,
            QTextOption::WrapAtWordBoundaryOrAnywhere },
        { "typing at the bound", repeat(QStringLiteral("好 "), max / 2),
            [](DraftBox& box) {
                // With an even max, max / 2 pairs of character and space already fill the box, so
                // each typed letter is one too many.
                box.moveCursor(QTextCursor::End);
                QTest::keyClicks(&box, QStringLiteral("abc"));
            },
            max, true, QTextOption::WrapAtWordBoundaryOrAnywhere },
        { "streamed pieces past the bound", {},
            [](DraftBox& box) {
                // The pieces come to 30 × 4000 = 120,000 letters and go in through the document's
                // own cursor, not through set_text, so the bound has to hold for edits of the
                // document too.
                for (int i = 0; i < 30; ++i) {
                    QTextCursor end(box.document());
                    end.movePosition(QTextCursor::End);
                    end.insertText(QString(4000, u'z'));
                }
            },
            max, true, QTextOption::WrapAnywhere },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only whether the callback ran is compared, not how often, since one case may cut several
        // times.
        int cuts = 0;
        DraftBox box([&] { ++cuts; });
        box.resize(400, 300);
        box.show();
        box.set_text(c.before);
        c.add(box);
        EXPECT_EQ(code_points(box.toPlainText()), c.length);
        EXPECT_EQ(cuts > 0, c.cut);
        EXPECT_EQ(box.wordWrapMode(), c.wrap);
        // A cut between the two halves of an emoji would leave a lone high surrogate as the last
        // unit.
        EXPECT_FALSE(box.toPlainText().back().isHighSurrogate());
    }
}

TEST(DraftBox, WordsWrapAtTheirBoundariesAgainOnceTheLongRunIsGone)
{
    DraftBox box([] {});
    // The limit itself still counts as short: LONG_RUN + 1 letters switch to breaking anywhere,
    // while exactly LONG_RUN do not. The space ends the first run, so 订单 adds nothing to the
    // second.
    box.set_text(QStringLiteral("订单 ") + QString(DraftBox::LONG_RUN + 1, u'x'));
    EXPECT_EQ(box.wordWrapMode(), QTextOption::WrapAnywhere);
    box.set_text(QStringLiteral("订单 ") + QString(DraftBox::LONG_RUN, u'x'));
    EXPECT_EQ(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

}  // namespace
}  // namespace quillet::panel
