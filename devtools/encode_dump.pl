#!/usr/bin/perl
# Prints every code of an Encode character set that decodes completely, one line per code:
# the code in hex (lead byte high), then the UTF-16 units it decodes to, in hex.
#   encode_dump.pl ENCODING single|double
# Called by devtools/gen_codepages.py; the rules for what becomes a table record live there.
use strict;
use warnings;
use Encode ();

my ($name, $mode) = @ARGV;
die "usage: $0 ENCODING single|double\n" unless defined $mode && $mode =~ /^(single|double)$/;
my $enc = Encode::find_encoding($name) or die "unknown encoding $name\n";

my @codes = (0x80 .. 0xFF);
if ($mode eq 'double') {
    for my $lead (0x81 .. 0xFE) {
        push @codes, map { ($lead << 8) | $_ } 0x00 .. 0xFF;
    }
}
for my $code (@codes) {
    my $bytes = $code > 0xFF ? pack('n', $code) : pack('C', $code);
    # decode() with a check removes what it consumed: an incomplete code leaves bytes behind.
    my $text = eval { $enc->decode($bytes, Encode::FB_CROAK) };
    next unless defined $text && length($text) > 0 && length($bytes) == 0;
    my @units = map { sprintf '%04X', ord } split //, $text;
    next if grep { length > 4 } @units;    # outside the BMP: no single UTF-16 unit
    printf "%04X %s\n", $code, join(' ', @units);
}
