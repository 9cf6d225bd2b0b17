// The online items of the update set: the articles and pictures that the content database's
// flag rows and the articles' media lists name by online numbers, as the update service hands
// them out. Each is one record in a file of its own, uncompressed:
//   sample/updates/articles/<RIT>.txt  -> <RIT>.rcv  an article record (ArticleSource.h)
//   sample/updates/pictures/<RIT>.txt  -> <RIT>.grf  a picture record (PictureItemSource.h)
// The source's file name is the item's RIT text, which the program derives from its number.
#pragma once

#include "UpdateSetWriter.h"

namespace discbuilder {

void AddOnlineArticles(const std::filesystem::path& sourceFolder, UpdateSetContent& content);
void AddOnlinePictures(const std::filesystem::path& sourceFolder, UpdateSetContent& content);

// The RIT text of an online content number (10,000,000 added to the item's own), as the
// program names its file: "yb001922" for 15001922; empty for a number outside the online kinds.
std::string OnlineRitText(std::uint32_t number);

}  // namespace discbuilder
