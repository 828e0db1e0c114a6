#include "ui/log_viewer.h"

#include "text/big5.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWidget>

namespace kiv::ui {
namespace {

// A fixed-width face with Chinese glyphs twice as wide as Latin ones.
QFont log_font() {
    QFont font(QStringLiteral("Noto Sans Mono CJK TC"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setPointSize(11);
    return font;
}

// Every character whose glyph is not as wide as its Big5 bytes' cells (a symbol
// drawn from another face, a half-width glyph of a double-byte character) is
// given the spacing that brings the next character to its own column.
void align_to_cells(QPlainTextEdit* view) {
    const QFontMetricsF metrics(view->font());
    const double cell = log_cell_width(view);
    QTextCursor cursor(view->document());
    cursor.beginEditBlock();
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        for (int i = 0; i < line.size(); ++i) {
            const double want = text::big5_width(line[i].unicode()) * cell;
            const double have = metrics.horizontalAdvance(line[i]);
            if (qAbs(want - have) < 0.01) continue;
            QTextCharFormat spaced;
            spaced.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            spaced.setFontLetterSpacing(want - have);
            cursor.setPosition(block.position() + i);
            cursor.setPosition(block.position() + i + 1, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(spaced);
        }
    }
    cursor.endEditBlock();
}

}  // namespace

double log_cell_width(const QPlainTextEdit* view) { return QFontMetricsF(view->font()).horizontalAdvance(u'0'); }

QWidget* show_log(const QString& path, QWidget* parent) {
    auto* w = new QWidget(parent, Qt::Window);
    w->setObjectName(QStringLiteral("log_viewer"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QFileInfo(path).fileName());
    auto* view = new QPlainTextEdit(w);
    view->setObjectName(QStringLiteral("log_text"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(log_font());
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        // A byte that is no Big5 still shows the rest of the log.
        view->setPlainText(text::big5_decode(bytes).value_or(QString::fromLatin1(bytes)));
        align_to_cells(view);
    }
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    w->resize(900, 600);
    w->show();
    return w;
}

}  // namespace kiv::ui
