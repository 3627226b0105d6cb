// Namelist groups: reading a group from a file and writing its echo.
#pragma once

#include "textio/channel.h"
#include "textio/items.h"

namespace textio {

// Reads the group: begins at the start of the next record, skips records
// until '&' or '$' followed at once by the group's name (any letter case),
// then takes assignments NAME = values, NAME(i) = values, separated by commas,
// blanks or line ends, with repeat counts, empty values, quoted texts (padded
// with blanks to their length) and '!' comments, up to the slash that ends the
// group; &END and $END (any letter case) and a '$' on its own end it as well.
// The next read begins at the record after the one that ends the group.
// Throws IoError (group_not_found, unknown_name, subscript_range,
// too_many_values, bad_value, end_of_file) naming the unit, the file, the
// record and the offending text: the name, the subscripted name, the value,
// or for too_many_values the variable's name. group_not_found names the
// record where the search began and the group; end_of_file names the record
// the read was looking for, one past the last.
void read_namelist(InChannel& ch, const NmlGroup& group);

// Finds the group as read_namelist would, without reading it or moving the
// channel's position: returns the offset in ch.bytes() just past "&NAME", or
// throws IoError(group_not_found) as read_namelist would.
std::size_t find_namelist_group(const InChannel& ch, std::string_view group_name);

// Writes the echo of the group: " &NAME", one record a variable
// (" NAME", blanks to the next multiple of 8 columns, "=", the value, a comma
// but after the last), then " /".
void write_namelist(OutChannel& ch, const NmlGroup& group);

}  // namespace textio
