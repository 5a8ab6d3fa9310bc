#pragma once

#include <QWidget>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace quorvane {

// The drive selector, folder list and file list, linked so that choosing a
// drive shows its folders and opening a folder shows its files. On Linux the
// "drives" are the mounted file systems. The folder list shows the open
// folder's parents from the drive's root down, then its sub-folders; a click
// opens one. Browsing never changes the process's current directory: queued
// bare file names are resolved there.
class FolderBrowser : public QWidget {
  Q_OBJECT

 public:
  explicit FolderBrowser(QWidget* parent = nullptr);

  // Shows the folder's drive, its place in the folder list and its files.
  // Both lists are read now and not refreshed when files arrive.
  void OpenFolder(const QString& path);
  QString CurrentFolder() const { return current_folder_; }

 private:
  void FillDrives();
  void SelectDrive(const QString& root);
  void ListFolders(const QString& root, const QString& folder);
  void ListFiles(const QString& folder);

  QComboBox* drives_;
  QListWidget* folders_;
  QListWidget* files_;
  QString current_folder_;
};

}  // namespace quorvane
