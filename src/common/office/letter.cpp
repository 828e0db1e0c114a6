/*
 * Supplies the names and captions of two form letters and prepares a letter for editing: the
 * template is read whole, written over the working copy, and the path handed to the caller's open
 * function.
 */
#include "office/letter.h"

#include "app/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kiv::office {

// Any number other than 3800 gets the 2100 form; there is no failure result.
LetterForm letter_form(int program) {
    if (program == 3800)
        return {QStringLiteral("3800"),
                QStringLiteral("Rpt-3800_1.doc"),
                QStringLiteral("Rpt-3800.doc"),
                QStringLiteral("自動櫃員機(ATM)轉帳繳費操作程序"),
                QStringLiteral("ATM 操作程序列印 P"),
                QStringLiteral("離開 E")};
    return {QStringLiteral("2100"),         QStringLiteral("Rpt-2100_1.doc"),
            QStringLiteral("Rpt-2100.doc"), QStringLiteral("各項費用自動扣繳轉帳同意書"),
            QStringLiteral("同意書列印 P"), QStringLiteral("離開 &E")};
}

QString open_letter(const LetterForm& form, const std::function<bool(const QString& path)>& open) {
    const QString dir = app::rpt_dir();
    const QString source = app::resolve_case_insensitive(dir, form.template_name);
    if (!QFileInfo(source).isFile()) return QStringLiteral("找不到檔案");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) return in.errorString();

    const QString target = app::resolve_case_insensitive(dir, form.working_name);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    // The result needs no check here: QSaveFile remembers a write error and commit() then fails,
    // leaving the earlier working copy in place.
    out.write(bytes);
    if (!out.commit()) return out.errorString();

    const QString path = QFileInfo(target).absoluteFilePath();
    // The new working copy is already in place by now and stays there when opening fails.
    if (!open(path)) return QStringLiteral("無法開啟檔案 ") + QDir::toNativeSeparators(path);
    return {};
}

}  // namespace kiv::office
