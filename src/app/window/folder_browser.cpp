/*
 * Builds a three-part browser from Qt widgets: a drive combo filled once from the mounted volumes,
 * and folder and file lists refilled by OpenFolder. Drive choice, folder click or activation, and
 * the owner all go through OpenFolder, which makes the folder absolute, finds its volume root,
 * selects that root in the combo and rebuilds both lists. Each folder item stores its full path
 * under a user role, while its text is only the name indented by depth.
 */
#include "app/window/folder_browser.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QSplitter>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace quorvane {
namespace {

// Item text carries indentation, so the real path is kept apart under this role.
constexpr int kPathRole = Qt::UserRole;

void AddFolder(QListWidget& list, const QString& path, const QString& name, int depth) {
  // Two spaces per level: depth 2 gives four leading spaces.
  auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, &list);
  item->setData(kPathRole, path);
}

}  // namespace

FolderBrowser::FolderBrowser(QWidget* parent)
    : QWidget(parent),
      drives_(new QComboBox(this)),
      folders_(new QListWidget(this)),
      files_(new QListWidget(this)) {
  drives_->setObjectName(QStringLiteral("DriveComboBox1"));
  folders_->setObjectName(QStringLiteral("DirectoryListBox1"));
  files_->setObjectName(QStringLiteral("FileListBox1"));
  // Mount points can be long paths; they must not widen the narrow column.
  drives_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  drives_->setMinimumContentsLength(4);
  folders_->setUniformItemSizes(true);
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
  // activated fires on the user's choice only, so SelectDrive setting the index does not reopen
  // the root.
  connect(drives_, &QComboBox::activated, this,
          [this](int index) { OpenFolder(drives_->itemText(index)); });
  connect(folders_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { OpenFolder(item->data(kPathRole).toString()); });
  // Keyboard activation opens a folder just as a click does.
  connect(folders_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { OpenFolder(item->data(kPathRole).toString()); });
}

void FolderBrowser::FillDrives() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) {
      roots.append(volume.rootPath());
    }
  }
  // Several mounts can report the same root; duplicates go before sorting.
  roots.removeDuplicates();
  roots.sort();
  drives_->addItems(roots);
}

void FolderBrowser::SelectDrive(const QString& root) {
  int index = drives_->findText(root);
  // A root not in the combo, such as a volume not ready when FillDrives ran, is appended so it can
  // still be shown.
  if (index < 0) {
    drives_->addItem(root);
    index = drives_->count() - 1;
  }
  drives_->setCurrentIndex(index);
}

void FolderBrowser::OpenFolder(const QString& path) {
  const QString folder = QDir(path).absolutePath();
  QString root = QStorageInfo(folder).rootPath();
  // An empty root falls back to the file system root.
  if (root.isEmpty()) {
    root = QDir::rootPath();
  }
  SelectDrive(root);
  current_folder_ = folder;
  ListFolders(root, folder);
  ListFiles(folder);
}

// The drive's root, each folder down to the open one (selected), then the
// open folder's sub-folders one level deeper.
void FolderBrowser::ListFolders(const QString& root, const QString& folder) {
  folders_->clear();
  QString path = root;
  AddFolder(*folders_, path, root, 0);
  int depth = 0;
  // Root "/" and folder "/srv/data" give "srv/data", listed as srv at depth 1 and data at depth 2;
  // a folder equal to the root gives "." and no parent rows.
  const QString below_root = QDir(root).relativeFilePath(folder);
  if (below_root != QLatin1String(".")) {
    for (const QString& name : below_root.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      path = QDir(path).filePath(name);
      AddFolder(*folders_, path, name, ++depth);
    }
  }
  // Row 0 is the root and each parent adds one row, so the open folder sits at row depth.
  folders_->setCurrentRow(depth);
  const QDir open(folder);
  for (const QString& name :
       open.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
    AddFolder(*folders_, open.filePath(name), name, depth + 1);
  }
  folders_->scrollToItem(folders_->currentItem());
}

void FolderBrowser::ListFiles(const QString& folder) {
  files_->clear();
  // Folders are excluded; hidden and system files are included.
  files_->addItems(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name));
}

}  // namespace quorvane
