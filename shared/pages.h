#pragma once
// Pages of the template folder (MALLPATH), filled through a program's tag table and then
// the tags that every page shares.
#include "pageout.h"
#include "template.h"

#include <cstddef>
#include <string>
#include <string_view>

// The tags every page shares, consulted after the program's own table (which may print
// one of them its own way): FrameSet, HelpPage, Target_Main, Target_Upper, Target_Nav,
// Frame_Main and Frame_Upper, from the frame names that the login check set; FormToken
// (a fresh one-time token, formtoken.h) and FormTokenInput (the same as a hidden field).
TagTable sharedPageTags();

// Fills the template `name` of the template folder through `tags`, then the shared tags.
// False when the template could not be opened (the open-failure text is printed).
bool fillTemplate(std::string_view name, TagTable tags, const TemplateOptions& options = {},
                  PageOutput& out = stdoutPage());

// Reads the row template `name` of the template folder into `buffer`, cut to what a
// buffer of `width` holds (width - 1 bytes). When it cannot be read the open-failure text
// is printed, the buffer keeps its old content and the result is false.
bool readRowTemplate(std::string_view name, std::string& buffer, std::size_t width, PageOutput& out = stdoutPage());

// The row a list of `columns` columns prints in place of its rows when nothing was found
// (shared text 40025), so that an empty search says so.
void printNothingFoundRow(int columns, PageOutput& out = stdoutPage());
