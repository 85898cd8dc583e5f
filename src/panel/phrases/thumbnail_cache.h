// The block editor's thumbnails, made once per file and modification time: the editor redraws
// all its cards at every change, and decoding a large picture each time would hold it for
// seconds.
#pragma once

#include <string>

#include <QImage>

namespace quillet::panel {

// The thumbnail of the picture at `path` ("~" expanded), null when it cannot be read; made again
// only when the file's modification time has changed. Interface thread only.
QImage cached_thumbnail(const std::string& path);

}  // namespace quillet::panel
