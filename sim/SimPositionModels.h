#pragma once
// The position sensor with a stepping drive L947: "INIT" drives it back to its start, "ZERO" makes
// the present position the zero, each "STEP=+" / "STEP=-" moves it by 0.5 mm and is refused at the
// ends of its travel (key travel, mm, default 20); "READY=?" answers as the key ready_reply says ("Y"
// by default, a letter, "none" for an empty byte, "reject" for an error reply); the stream sends the
// position in mm. The photometer R140 and the air-quality sensor U076 (three channels in the device
// file) answer "ADC_REF" and "ADC_DROP"; R140 answers "READY=?" as L947 does.
// The turbidity sensor R564 with a date without '.' balances itself after "BALANCE": "READY=?" then
// answers '1' (busy) for the first balance_busy questions (default 3), then balance_result ('2' done,
// default, or '3' too much ambient light), and '2' before any balancing.
namespace sim {

class SimModelTable;

// Registered after the optical sensors: R564 with a dotted date stays the optical sensor.
void RegisterPositionModels(SimModelTable& table);

}  // namespace sim
