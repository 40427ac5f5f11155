#ifndef PANORA_RESOURCES_H
#define PANORA_RESOURCES_H

// Where the toolkit's programs keep their own images and fonts: the folder
// searched after the theme folder. A program family with another layout
// passes its own folder to the loaders that take one.
inline constexpr const char* kPanoraResourceDir = "./";

#endif
