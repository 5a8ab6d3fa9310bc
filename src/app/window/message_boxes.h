#pragma once

#include <QString>

class QWidget;

namespace quorvane {

// Every box the window puts in front of the operator goes through here, so
// tests answer confirmations without entering a modal loop.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  // A question with Yes and No; true only for Yes.
  virtual bool Confirm(QWidget* parent, const QString& question) = 0;
  // A notice with an OK button.
  virtual void Notice(QWidget* parent, const QString& text) = 0;
  // The application's error box: an operator action or start-up step failed.
  virtual void Error(QWidget* parent, const QString& text) = 0;
};

// The real, modal message boxes.
class ModalMessageBoxes final : public MessageBoxes {
 public:
  bool Confirm(QWidget* parent, const QString& question) override;
  void Notice(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
};

}  // namespace quorvane
