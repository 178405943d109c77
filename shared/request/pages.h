#pragma once
// Pages of the template folder (MALLPATH), filled through a program's tag table and then
// the tags that every page shares.
#include "request/pageout.h"
#include "request/template.h"

#include <cstddef>
#include <string>
#include <string_view>

// The tags every page shares, consulted after the program's own table (which may print
// one of them its own way): FrameSet, HelpPage, Target_Main, Target_Upper, Target_Nav,
// Frame_Main and Frame_Upper, from the frame names that the login check set; FormToken
// (a fresh one-time token, formtoken.h), FormTokenInput (the same as a hidden field) and
// FormAnswer (printFormAnswer, saved when the dispatcher says the action was done).
TagTable sharedPageTags();

// The answer of a post to a form that stays on its page (time entry's and material's forms
// post into the frame below them): a hidden element that the answer page's script hands to
// the form, with its one-time token for the next post and whether this post was saved.
// Only a saved post brings a fresh token and clears the form; a post sent again whose first
// one was stored is answered as saved too. Any other answer stored nothing and hands back
// the token that was sent, so that the same form sent again after an answer that could not
// say (a lost commit) is refused as a repeat if the first one was stored, and stored if not.
// On a page that answers no post (a plain load) it says neither, with a fresh token.
//   <span id="FormAnswer" hidden data-token="..." data-outcome="saved|refused|"></span>
// The shared tag FormAnswer prints it from what the dispatcher knows; a program whose
// handlers keep their own messages prints it with its own verdict.
void printFormAnswer(PageOutput& out, bool saved);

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

// The Delete button of an edit form: its dialog asks `question` with the item's name
// ("Delete the group" and "Staff" ask: Delete the group "Staff"?), read by `onClick`
// (a script call given `this`) from the button's data-ask attribute.
void printDeleteButton(PageOutput& out, std::string_view question, std::string_view itemName,
                       std::string_view onClick);

// The whole answer of a page that the signed-in user's role may not open: a page that holds
// the access text (shared text 40019) alone, no form and no other page around it. Returns the empty template name, so that a
// page loader can return it as "printed in full".
std::string printAccessTextAlone(PageOutput& out = stdoutPage());
