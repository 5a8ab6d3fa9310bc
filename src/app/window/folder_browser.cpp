#include "app/window/folder_browser.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QSplitter>
#include <QStorageInfo>
#include <QStringListModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace quorvane {

FolderBrowser::FolderBrowser(QWidget* parent)
    : QWidget(parent),
      drives_(new QComboBox(this)),
      folders_(new QTreeView(this)),
      files_(new QListView(this)),
      folder_model_(new QFileSystemModel(this)),
      file_model_(new QStringListModel(this)) {
  drives_->setObjectName(QStringLiteral("DriveComboBox1"));
  folders_->setObjectName(QStringLiteral("DirectoryListBox1"));
  files_->setObjectName(QStringLiteral("FileListBox1"));

  // Mount points can be long paths; they must not widen the narrow column.
  drives_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  drives_->setMinimumContentsLength(4);
  folder_model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  folders_->setModel(folder_model_);
  folders_->setHeaderHidden(true);
  for (int column = 1; column < folder_model_->columnCount(); ++column) {
    folders_->hideColumn(column);
  }
  files_->setModel(file_model_);
  files_->setEditTriggers(QListView::NoEditTriggers);
  files_->setUniformItemSizes(true);

  auto* divider = new QSplitter(Qt::Vertical, this);
  divider->addWidget(folders_);
  divider->addWidget(files_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(drives_);
  layout->addWidget(divider, 1);

  FillDrives();
  connect(drives_, &QComboBox::activated, this, [this](int index) {
    const QString root = drives_->itemText(index);
    ShowDrive(root);
    OpenFolder(root);
  });
  // The tree fills in the background; keep the open folder in sight as its
  // parents arrive.
  connect(folder_model_, &QFileSystemModel::directoryLoaded, this,
          &FolderBrowser::RevealCurrentFolder);
  connect(folders_, &QTreeView::activated, this,
          [this](const QModelIndex& index) { OpenFolder(folder_model_->filePath(index)); });
  connect(folders_, &QTreeView::clicked, this,
          [this](const QModelIndex& index) { OpenFolder(folder_model_->filePath(index)); });
}

void FolderBrowser::FillDrives() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) {
      roots.append(volume.rootPath());
    }
  }
  roots.removeDuplicates();
  roots.sort();
  drives_->addItems(roots);
}

void FolderBrowser::ShowDrive(const QString& root) {
  int index = drives_->findText(root);
  if (index < 0) {
    drives_->addItem(root);
    index = drives_->count() - 1;
  }
  drives_->setCurrentIndex(index);
  folder_model_->setRootPath(root);
  folders_->setRootIndex(folder_model_->index(root));
}

void FolderBrowser::OpenFolder(const QString& path) {
  const QString folder = QDir(path).absolutePath();
  const QString root = QStorageInfo(folder).rootPath();
  if (root != drives_->currentText() || folders_->rootIndex() != folder_model_->index(root)) {
    ShowDrive(root.isEmpty() ? QDir::rootPath() : root);
  }
  folders_->setCurrentIndex(folder_model_->index(folder));
  current_folder_ = folder;
  RevealCurrentFolder();
  ListFiles(folder);
}

void FolderBrowser::RevealCurrentFolder() {
  const QModelIndex index = folders_->currentIndex();
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
    folders_->expand(parent);
  }
  folders_->scrollTo(index, QTreeView::PositionAtCenter);
}

void FolderBrowser::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RevealCurrentFolder();
}

void FolderBrowser::ListFiles(const QString& path) {
  file_model_->setStringList(
      QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name));
}

}  // namespace quorvane
