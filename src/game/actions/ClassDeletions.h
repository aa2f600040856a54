#pragma once

// How many action classes have gone so far. A class or action name read
// while the count holds still names what it named (its text can't have been
// given to another), so what was decided from it may be kept.
extern unsigned DeletedActClasses;
