#include "app/window/tray_icon.h"

#include "app/window/image_list.h"

namespace quorvane {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
  icon_.setIcon(ImageListIcon(kTrayImageIndex));
  icon_.setToolTip(QStringLiteral("my icon"));
  // The toolkit reports a left-button press as Trigger; releases, moves,
  // double-clicks and the other buttons are left without effect.
  connect(&icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) {
              emit ShowRequested();
            }
          });
}

// A tray that is not there yet is not an error: the toolkit shows the icon
// once a tray appears.
void TrayIcon::AddTrayIcon() {
  icon_.show();
  shown_ = true;
}

void TrayIcon::RemoveTrayIcon() {
  icon_.hide();
  shown_ = false;
}

}  // namespace quorvane
