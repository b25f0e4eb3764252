// CSV files as tables: fields separated by ",", records by line breaks, and a field in double quotes may hold
// commas, line breaks and doubled quotes (RFC 4180).
//
// A table is list lines joined by CR LF whose items are escaped (lang/engine/lists.h), so a field's comma or line
// break stays inside its item: the record a,"b,c",d reads as the line a,b{**}c,d.
#pragma once

#include "lang/text/text.h"

namespace rvk::library::files {

// Records end at CR LF, LF or CR outside quotes; line breaks inside quotes belong to the field as written. Each
// field is escaped into one item. A line break at the very end of the text stays one CR LF at the end of the
// table. Text after a closing quote joins the field; a quote that never closes takes the rest of the text.
Text CsvToTable(TextView csv);

// Each line of the table is one record: numeric items are written as they are, every other item between double
// quotes with its quotes doubled; an empty line stays an empty record. Records are joined with CR LF. A table
// written this way reads back unchanged.
Text TableToCsv(TextView table);

}  // namespace rvk::library::files
