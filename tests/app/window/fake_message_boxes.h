#pragma once

#include <QStringList>

#include "app/window/message_boxes.h"

namespace quorvane {

// Answers every confirmation with a set answer and records what was shown.
class FakeMessageBoxes final : public MessageBoxes {
 public:
  bool Confirm(QWidget*, const QString& question) override {
    questions.append(question);
    return answer_yes;
  }
  void Notice(QWidget*, const QString& text) override { notices.append(text); }
  void Error(QWidget*, const QString& text) override { errors.append(text); }

  bool answer_yes = false;
  QStringList questions;
  QStringList notices;
  QStringList errors;
};

}  // namespace quorvane
