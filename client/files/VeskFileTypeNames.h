#pragma once
// The type texts of a pane's File Type column, the same for a local folder
// and a remote listing: "File Folder" for a folder, "Symbolic Link" for a
// link, and for a file its suffix in capitals followed by " File".
#include <QString>

namespace VeskFileTypeNames {

QString folder();
QString symbolicLink();
// A local file without a suffix reads " File"; a remote one reads nothing.
QString file(const QString& fileName, bool local);

}  // namespace VeskFileTypeNames
