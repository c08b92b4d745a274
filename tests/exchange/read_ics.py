#!/usr/bin/python3
"""Reads an iCalendar file with the icalendar module, a parser independent of
libical, and checks what every exported event must have. Usage:
read_ics.py FILE COUNT; exits 1 with the reason on any fault."""
import sys

import icalendar


def main():
    path, expected = sys.argv[1], int(sys.argv[2])
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    uids = set()
    count = 0
    for event in calendar.walk("VEVENT"):
        count += 1
        for name in ("UID", "DTSTAMP", "DTSTART", "SUMMARY"):
            if name not in event:
                sys.exit(f"an event lacks {name}: {event}")
        uid = str(event["UID"])
        if uid in uids:
            sys.exit(f"UID {uid} occurs twice")
        uids.add(uid)
        event.decoded("DTSTART")
        event.decoded("SUMMARY")
        if "RRULE" in event and "FREQ" not in event["RRULE"]:
            sys.exit(f"{uid}: RRULE without FREQ")
        for alarm in event.walk("VALARM"):
            alarm.decoded("TRIGGER")
        for error in getattr(event, "errors", []):
            sys.exit(f"{uid}: {error}")
    if count != expected:
        sys.exit(f"{count} events read, {expected} expected")


if __name__ == "__main__":
    main()
