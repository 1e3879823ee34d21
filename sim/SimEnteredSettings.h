#pragma once
// The sensors that take a setting the user enters in their windows: the thermometers F547 and F540
// with three temperature scopes ("SCOPE=?" answers the scope's digit as one byte; "SCOPE=<d>" sets it
// and the value range: up to 100, 400 or 1000 °C) and the room temperature ("EXT_TEMP=?",
// "EXT_TEMP=<t>"), the pH meter U747 with the solution temperature (EXT_TEMP), the sensor L247 with
// its electromagnet's power ("MAGNET=?", "MAGNET=<p>"), and the heater F147 with its heating mode and
// three temperatures (HEAT_MODE, TEMP_LIM, TEMP_LOW, TEMP_HIGH). A query answers a text (SCOPE one
// byte), a setting no data; a setting is kept as the text sent. Device-file keys give the start-up
// state: scope, ext_temp, magnet_power, heat_mode, temp_lim, temp_low, temp_high.
namespace sim {

class SimModelTable;

void RegisterEnteredSettingModels(SimModelTable& table);

}  // namespace sim
