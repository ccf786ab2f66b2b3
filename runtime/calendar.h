// java_util_Date and java_util_Calendar: times as milliseconds and their calendar fields (UTC).
#pragma once

#include "runtime/object.h"

class java_util_Date : public Object {
 public:
  static constexpr jint kClassId = kClass_java_util_Date;
  explicit java_util_Date(jint classId = kClassId) : Object(classId) {}
  jboolean equals(Object* other) override;
  jint hashCode() override { return (jint)m_time ^ (jint)(m_time >> 32); }

  // The current time of the runtime's clock.
  static void init(java_util_Date* d);
  static void initWithTime(java_util_Date* d, jlong time) { d->m_time = time; }

  jlong m_time{};
};

class java_util_Calendar : public Object {
 public:
  static constexpr jint kClassId = kClass_java_util_Calendar;
  explicit java_util_Calendar(jint classId = kClassId) : Object(classId) {}

  // Field numbers of the profile.
  enum Field : jint {
    YEAR = 1, MONTH = 2, DATE = 5, DAY_OF_MONTH = 5, DAY_OF_WEEK = 7, AM_PM = 9, HOUR = 10,
    HOUR_OF_DAY = 11, MINUTE = 12, SECOND = 13, MILLISECOND = 14,
  };

  // A calendar at the current time.
  static java_util_Calendar* getInstance();
  static void setTimeInMillis(java_util_Calendar* c, jlong time) { c->m_time = time; }
  static jlong getTimeInMillis(java_util_Calendar* c) { return c->m_time; }
  // The field's value at the calendar's time (months from 0, days of the week from 1 = Sunday);
  // 0 for an unknown field.
  static jint get(java_util_Calendar* c, jint field);

  jlong m_time{};
};

class java_util_CalendarImpl : public java_util_Calendar {
 public:
  static constexpr jint kClassId = kClass_java_util_CalendarImpl;
  explicit java_util_CalendarImpl(jint classId = kClassId) : java_util_Calendar(classId) {}
};
