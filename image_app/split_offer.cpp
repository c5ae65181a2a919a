#include "split_offer.h"

#include "address_text.h"

#include "core/output_names.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

bool OfferSplit(QWidget* parent, const QString& path, const std::vector<AddressSpan>& ranges) {
    QString files;
    for (const AddressSpan& range : ranges) {
        const QString name =
            QFileInfo(QString::fromStdString(AddressFileName(path.toStdString(), range.start)))
                .fileName();
        files +=
            QObject::tr("%1–%2: %3\n").arg(AddressText(range.start), AddressText(range.end), name);
    }
    QMessageBox question(
        QMessageBox::Question, QObject::tr("Save Image As"),
        QObject::tr("The image's data lies in %1 ranges far apart: one BIN file "
                    "would span %2 to %3.")
            .arg(ranges.size())
            .arg(AddressText(ranges.front().start), AddressText(ranges.back().end)),
        QMessageBox::Cancel, parent);
    question.setInformativeText(QObject::tr("Save one BIN file per range?\n\n") + files);
    QPushButton* split =
        question.addButton(QObject::tr("Save &One File per Range"), QMessageBox::AcceptRole);
    question.setDefaultButton(split);
    question.exec();
    return question.clickedButton() == static_cast<QAbstractButton*>(split);
}
