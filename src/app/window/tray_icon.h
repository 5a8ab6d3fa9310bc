#pragma once

#include <QObject>
#include <QSystemTrayIcon>

namespace quorvane {

// The notification-area icon that brings the hidden main window back. Only a
// left-button press on it does anything; it has no menu. The toolkit puts the
// icon back by itself when the tray restarts.
class TrayIcon : public QObject {
  Q_OBJECT

 public:
  explicit TrayIcon(QObject* parent = nullptr);

  void AddTrayIcon();
  void RemoveTrayIcon();
  bool TrayIconShown() const { return shown_; }

  // The toolkit's icon, for tests that press it.
  QSystemTrayIcon& icon() { return icon_; }

 signals:
  void ShowRequested();

 private:
  QSystemTrayIcon icon_;
  bool shown_ = false;
};

}  // namespace quorvane
