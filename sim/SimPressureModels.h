#pragma once
// The pressure sensors with settings of their own: D747 keeps a base table for 0..200 kPa and a user
// table for 0..20 kPa (each table's range answers MIN_VALUE and MAX_VALUE while it is active), and
// the blood-pressure sensor D047 accepts its filter setting ("FILTER=<n>", "FILTER=?") and keeps a
// table for the program-side conversion of its raw codes. A table or range the device file gives
// stays as given.
namespace sim {

class SimModelTable;

void RegisterPressureModels(SimModelTable& table);

}  // namespace sim
