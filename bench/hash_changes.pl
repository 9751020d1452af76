# The peer of hyphen in run_peers.sh: one pass over a text, replacing at
# each place the longest key of a change table (pair file lines "key"
# "value") by its value, found in a hash.  Usage: perl hash_changes.pl
# TABLE TEXT
use strict;
use warnings;
my ($table, $text) = @ARGV;
my %value;
open my $pairs, '<', $table or die "$table: $!";
while (<$pairs>) { $value{$1} = $2 if /^"([^"]*)" "([^"]*)"/ }
close $pairs;
open my $in, '<', $text or die "$text: $!";
binmode $in;
binmode STDOUT;
if (!%value) {
  print while <$in>;
  exit 0;
}
my $keys = join '|', map { quotemeta } sort { length $b <=> length $a or $a cmp $b } keys %value;
my $key = qr/($keys)/;
while (<$in>) {
  s/$key/$value{$1}/g;
  print;
}
