#pragma once

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListView;
class QStringListModel;
class QTreeView;

namespace quorvane {

// The drive selector, folder tree and file list, linked so that choosing a
// drive shows its folders and opening a folder shows its files. On Linux the
// "drives" are the mounted file systems. Browsing never changes the process's
// current directory: queued bare file names are resolved there.
class FolderBrowser : public QWidget {
  Q_OBJECT

 public:
  explicit FolderBrowser(QWidget* parent = nullptr);

  // Shows the folder's drive, selects it in the tree and lists its files. The
  // file list is read now and not refreshed when files arrive.
  void OpenFolder(const QString& path);
  QString CurrentFolder() const { return current_folder_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Unfolds the open folder's parents in the tree and scrolls it into sight;
  // again as the tree fills in the background and when it is first shown.
  void RevealCurrentFolder();
  void FillDrives();
  void ShowDrive(const QString& root);
  void ListFiles(const QString& path);

  QComboBox* drives_;
  QTreeView* folders_;
  QListView* files_;
  QFileSystemModel* folder_model_;
  QStringListModel* file_model_;
  QString current_folder_;
};

}  // namespace quorvane
