// Dates and calendar fields, in UTC.
#include "runtime/calendar.h"

#include "runtime/class_registry.h"
#include "runtime/lang.h"

namespace {

// C++ division rounds toward zero, so 1 is taken off when there is a remainder and the signs
// differ. For -1 ms and a day of 86400000 ms this gives day -1 and not 0, which keeps the time
// within the day from going negative before 1970.
jlong floorDiv(jlong a, jlong b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Year, month (1..12) and day of the civil calendar for a count of days since 1970-01-01.
void civilFromDays(jlong days, jlong& year, jint& month, jint& day) {
  // The shift moves day 0 to 0000-03-01. With years that start in March the leap day comes last,
  // so it does not disturb the month arithmetic. Day 0 of 1970 becomes 719468: era 4, day 135080
  // of the era, year 369 of the era and day 306 of that year.
  days += 719468;
  jlong era = floorDiv(days, 146097);
  jlong doe = days - era * 146097;
  jlong yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  jlong doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March as 0. Day 306 gives mp 10, which is January, day 1.
  jlong mp = (5 * doy + 2) / 153;
  day = (jint)(doy - (153 * mp + 2) / 5 + 1);
  month = (jint)(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the previous March-based year, so 1 is added: 369 + 1600 + 1 =
  // 1970.
  year = yoe + era * 400 + (month <= 2);
}

}  // namespace

void java_util_Date::init(java_util_Date* d) { d->m_time = java_lang_System::currentTimeMillis(); }

jboolean java_util_Date::equals(Object* other) {
  // The class is checked before the cast because other can be any object. Subclasses of the date
  // class pass as well.
  return other && instanceOf(other, kClass_java_util_Date) &&
         static_cast<java_util_Date*>(other)->m_time == m_time;
}

java_util_Calendar* java_util_Calendar::getInstance() {
  auto* c = newObject<java_util_CalendarImpl>();
  if (c) c->m_time = java_lang_System::currentTimeMillis();
  return c;
}

jint java_util_Calendar::get(java_util_Calendar* c, jint field) {
  const jlong msPerDay = 86400000;
  jlong days = floorDiv(c->m_time, msPerDay);
  // days was rounded down, so this lies in 0 to 86399999 even for negative times, and the time
  // fields below need no sign handling.
  jlong msOfDay = c->m_time - days * msPerDay;
  jlong year;
  jint month, day;
  civilFromDays(days, year, month, day);
  switch (field) {
    case YEAR: return (jint)year;
    case MONTH: return month - 1;
    case DAY_OF_MONTH: return day;
    // The remainder is negative before 1970, hence the added 7. Day 0 gives 4 + 1 = 5, a Thursday,
    // and day -1 gives 3 + 1 = 4, a Wednesday.
    case DAY_OF_WEEK: return (jint)(((days % 7) + 7 + 4) % 7) + 1;  // 1970-01-01 was a Thursday
    case AM_PM: return msOfDay >= msPerDay / 2 ? 1 : 0;
    // Noon and midnight both give 0 here and are told apart by AM_PM: 13:00 is hour 1 with AM_PM
    // 1.
    case HOUR: return (jint)(msOfDay / 3600000 % 12);
    case HOUR_OF_DAY: return (jint)(msOfDay / 3600000);
    case MINUTE: return (jint)(msOfDay / 60000 % 60);
    case SECOND: return (jint)(msOfDay / 1000 % 60);
    case MILLISECOND: return (jint)(msOfDay % 1000);
    default: return 0;
  }
}
