// The user's part of a log file name. The user id comes from the caller of
// init_q6 and must not steer the file out of the logs folder or make a name
// the file system refuses.
#pragma once

#include <string>
#include <string_view>

namespace q6 {

// The user id with every byte that is unsafe in a file name (folder
// separators, ':', '*', '?', '"', '<', '>', '|', control bytes, DEL) and
// every incomplete double-byte character replaced by '_'. Whole
// code-page-950 characters are kept, also when their trail byte is '\' or
// '|'. Blanks stay (user ids are blank-padded). A name made only of dots
// becomes underscores.
std::string LogFileUserPart(std::string_view user_id);

}  // namespace q6
