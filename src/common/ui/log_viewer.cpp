#include "ui/log_viewer.h"

#include "text/big5.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace kiv::ui {

QWidget* show_log(const QString& path, QWidget* parent) {
    auto* w = new QWidget(parent, Qt::Window);
    w->setObjectName(QStringLiteral("log_viewer"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QFileInfo(path).fileName());
    auto* view = new QPlainTextEdit(w);
    view->setObjectName(QStringLiteral("log_text"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("AR PL UMing TW"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(11);
    view->setFont(font);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        // A byte that is no Big5 still shows the rest of the log.
        view->setPlainText(text::big5_decode(bytes).value_or(QString::fromLatin1(bytes)));
    }
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    w->resize(900, 600);
    w->show();
    return w;
}

}  // namespace kiv::ui
