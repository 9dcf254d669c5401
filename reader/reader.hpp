#pragma once
// slidehlp: the pager that shows the game's help document.

int slidehlp_main();
