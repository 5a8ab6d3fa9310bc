/*
 * Implements the message-box interface with the toolkit's static modal boxes, each captioned with
 * the application name.
 */
#include "app/window/message_boxes.h"

#include <QMessageBox>

namespace quorvane {
namespace {

// Every box carries the application's name as its caption.
const QString kCaption = QStringLiteral("Quorvane");

}  // namespace

bool ModalMessageBoxes::Confirm(QWidget* parent, const QString& question) {
  // Yes is the default button; any answer but Yes, such as No, returns false.
  return QMessageBox::question(parent, kCaption, question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

void ModalMessageBoxes::Notice(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, kCaption, text, QMessageBox::Ok);
}

void ModalMessageBoxes::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, kCaption, text, QMessageBox::Ok);
}

}  // namespace quorvane
